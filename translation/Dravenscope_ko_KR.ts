<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ko_KR">
<context>
    <name>BottomMenu</name>
    <message>
        <source>Target</source>
        <translation>측정</translation>
    </message>
    <message>
        <source>Palette</source>
        <translation>팔레트</translation>
    </message>
    <message>
        <source>Image Mode</source>
        <translation>이미지 모드</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>설정</translation>
    </message>
    <message>
        <source>Capture</source>
        <translation>촬영</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>저장</translation>
    </message>
    <message>
        <source>Recording</source>
        <translation>녹화</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>다른 이름 저장</translation>
    </message>
    <message>
        <source>Shutter</source>
        <translation>셔터</translation>
    </message>
    <message>
        <source>Report</source>
        <translation>보고서</translation>
    </message>
    <message>
        <source>Save file</source>
        <translation>파일 저장</translation>
    </message>
    <message>
        <source>image files(*.jpg )</source>
        <translation>이미지 파일(*.jpg )</translation>
    </message>
</context>
<context>
    <name>CentralModule</name>
    <message>
        <source>Rotated </source>
        <translation>회전 </translation>
    </message>
    <message>
        <source>°</source>
        <translation>°</translation>
    </message>
    <message>
        <source> clockwise</source>
        <translation> (시계 방향)</translation>
    </message>
    <message>
        <source>Current mirror:</source>
        <translation>현재 미러:</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>자동</translation>
    </message>
</context>
<context>
    <name>Controller</name>
    <message>
        <source>Open file failed:</source>
        <translation>파일 열기 실패:</translation>
    </message>
    <message>
        <source>Open file:</source>
        <translation>파일 열림:</translation>
    </message>
    <message>
        <source>The downloaded file could not be verified</source>
        <translation>다운로드한 파일을 확인할 수 없습니다</translation>
    </message>
    <message>
        <source>The installer could not be verified and was not started</source>
        <translation>설치 프로그램을 확인할 수 없어 실행하지 않았습니다</translation>
    </message>
    <message>
        <source>The downloaded file is too small and was not used</source>
        <translation>다운로드한 파일이 너무 작아 사용하지 않았습니다</translation>
    </message>
    <message>
        <source>The installer could not be started</source>
        <translation>설치 프로그램을 실행할 수 없습니다</translation>
    </message>
</context>
<context>
    <name>DisplaySubMenu</name>
    <message>
        <source>Enable global temperature measurement</source>
        <translation>전체 온도 측정 켜기</translation>
    </message>
    <message>
        <source>Disable global temperature measurement</source>
        <translation>전체 온도 측정 끄기</translation>
    </message>
    <message>
        <source>Point</source>
        <translation>점</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>선</translation>
    </message>
    <message>
        <source>Rect</source>
        <translation>사각형</translation>
    </message>
    <message>
        <source>Global</source>
        <translation>전체</translation>
    </message>
    <message>
        <source>Clear All</source>
        <translation>모두 지우기</translation>
    </message>
    <message>
        <source>MIX</source>
        <translation>MIX</translation>
    </message>
    <message>
        <source>SPO</source>
        <translation>SPO</translation>
    </message>
    <message>
        <source>IR</source>
        <translation>IR</translation>
    </message>
    <message>
        <source>RGB</source>
        <translation>RGB</translation>
    </message>
    <message>
        <source>Isothermal</source>
        <translation>등온선</translation>
    </message>
    <message>
        <source>Brightness</source>
        <translation>밝기</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>대비</translation>
    </message>
    <message>
        <source>Mirror</source>
        <translation>미러</translation>
    </message>
    <message>
        <source>Rotate</source>
        <translation>회전</translation>
    </message>
    <message>
        <source>Export PDF</source>
        <translation>PDF 내보내기</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>취소</translation>
    </message>
    <message>
        <source>Ironbow</source>
        <translation>아이언보우</translation>
    </message>
    <message>
        <source>RedHot</source>
        <translation>레드 핫</translation>
    </message>
    <message>
        <source>WhiteHot</source>
        <translation>화이트 핫</translation>
    </message>
    <message>
        <source>BlackHot</source>
        <translation>블랙 핫</translation>
    </message>
    <message>
        <source>GloryHot</source>
        <translation>글로리 핫</translation>
    </message>
    <message>
        <source>BlueCold</source>
        <translation>블루 콜드</translation>
    </message>
    <message>
        <source>Rainbow</source>
        <translation>무지개</translation>
    </message>
    <message>
        <source>Jungle</source>
        <translation>정글</translation>
    </message>
    <message>
        <source>Night</source>
        <translation>야간</translation>
    </message>
    <message>
        <source>Sepia</source>
        <translation>세피아</translation>
    </message>
    <message>
        <source>Lava</source>
        <translation>용암</translation>
    </message>
    <message>
        <source>Medical</source>
        <translation>의료</translation>
    </message>
</context>
<context>
    <name>DriverInstallTool</name>
    <message>
        <source>Driver</source>
        <translation>드라이버</translation>
    </message>
    <message>
        <source>Not Installed</source>
        <translation>설치되지 않음</translation>
    </message>
    <message>
        <source>Install Driver</source>
        <translation>드라이버 설치</translation>
    </message>
    <message>
        <source>Refresh Devices</source>
        <translation>장치 새로 고침</translation>
    </message>
    <message>
        <source>Run driver_install.exe as administrator to install driver</source>
        <translation>드라이버를 설치하려면 관리자 권한으로 driver_install.exe를 실행하십시오</translation>
    </message>
    <message>
        <source>Run install-udev-rule.sh as administrator to install driver</source>
        <translation>드라이버를 설치하려면 관리자 권한으로 install-udev-rule.sh를 실행하십시오</translation>
    </message>
</context>
<context>
    <name>DriverManager</name>
    <message>
        <source>User refuses administrator privileges</source>
        <translation>사용자가 관리자 권한을 거부했습니다</translation>
    </message>
    <message>
        <source>The driver %1 could not be removed</source>
        <translation>드라이버 %1을(를) 제거할 수 없습니다</translation>
    </message>
</context>
<context>
    <name>EnvSetting</name>
    <message>
        <source>Env Params Setting</source>
        <translation>환경 매개변수</translation>
    </message>
    <message>
        <source>Distance(m)</source>
        <translation>거리(m)</translation>
    </message>
    <message>
        <source>Emissivity</source>
        <translation>방사율</translation>
    </message>
    <message>
        <source>Humidity</source>
        <translation>습도</translation>
    </message>
    <message>
        <source>Atmospheric Temperature(</source>
        <translation>대기 온도(</translation>
    </message>
    <message>
        <source>Reflection Temperature(</source>
        <translation>반사 온도(</translation>
    </message>
    <message>
        <source>Temperature Unit</source>
        <translation>온도 단위</translation>
    </message>
</context>
<context>
    <name>FFmpegDecoder</name>
    <message>
        <source>Unable to open video</source>
        <translation>동영상을 열 수 없습니다</translation>
    </message>
    <message>
        <source>Unable to decode video</source>
        <translation>동영상을 디코딩할 수 없습니다</translation>
    </message>
</context>
<context>
    <name>HttpManager</name>
    <message>
        <source>Redirect to an insecure address refused: %1</source>
        <translation>안전하지 않은 주소로의 리디렉션을 거부했습니다: %1</translation>
    </message>
    <message>
        <source>Write failed: %1</source>
        <translation>쓰기 실패: %1</translation>
    </message>
    <message>
        <source>No data for %1 s</source>
        <translation>%1초 동안 데이터 없음</translation>
    </message>
    <message>
        <source>Incomplete download: %1 of %2 bytes</source>
        <translation>다운로드 미완료: %1/%2바이트</translation>
    </message>
    <message>
        <source>Error:</source>
        <translation>오류:</translation>
    </message>
    <message>
        <source>Download address refused (only https, or http to this computer): %1</source>
        <translation>다운로드 주소가 거부되었습니다(https 또는 이 컴퓨터로의 http만 허용): %1</translation>
    </message>
    <message>
        <source>Another download is still running</source>
        <translation>다른 다운로드가 아직 실행 중입니다</translation>
    </message>
</context>
<context>
    <name>LeftMenu</name>
    <message>
        <source>Camera</source>
        <translation>카메라</translation>
    </message>
    <message>
        <source>Photos</source>
        <translation>사진</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>열기</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>폴더 열기</translation>
    </message>
    <message>
        <source>Driver</source>
        <translation>드라이버</translation>
    </message>
</context>
<context>
    <name>OpenglModule</name>
    <message>
        <source>The 3-D view needs OpenGL 4.5</source>
        <translation>3D 보기에는 OpenGL 4.5가 필요합니다</translation>
    </message>
    <message>
        <source>3D</source>
        <translation>3D 보기</translation>
    </message>
    <message>
        <source>Main view</source>
        <translation>정면도</translation>
    </message>
    <message>
        <source>Top view</source>
        <translation>평면도</translation>
    </message>
    <message>
        <source>Left view</source>
        <translation>좌측면도</translation>
    </message>
    <message>
        <source>Right view</source>
        <translation>우측면도</translation>
    </message>
    <message>
        <source>Bottom view</source>
        <translation>저면도</translation>
    </message>
    <message>
        <source>Rear view</source>
        <translation>배면도</translation>
    </message>
    <message>
        <source>Drag</source>
        <translation>끌기</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>닫기</translation>
    </message>
    <message>
        <source>Change angle of view: left click and drag/right click and drag    Zoom: scroll wheel</source>
        <translation>시점 변경: 왼쪽/오른쪽 버튼으로 끌기    확대/축소: 마우스 휠</translation>
    </message>
</context>
<context>
    <name>QmlGlobal</name>
    <message>
        <source>Vertical &amp; Horizontal</source>
        <translation>상하좌우</translation>
    </message>
    <message>
        <source>Vertical</source>
        <translation>상하</translation>
    </message>
    <message>
        <source>Horizontal</source>
        <translation>좌우</translation>
    </message>
    <message>
        <source>None</source>
        <translation>없음</translation>
    </message>
    <message>
        <source>Welcome to your thermal journey with the %1</source>
        <translation>%1와(과) 함께하는 열화상의 세계에 오신 것을 환영합니다</translation>
    </message>
    <message>
        <source>This product is jointly marketed by Halvern and Velquor Suite; the exact name may vary by region, so please refer to your local dealer for details.</source>
        <translation>이 제품은 Halvern과 Velquor Suite가 공동으로 판매합니다. 정확한 제품명은 지역에 따라 다를 수 있으므로 자세한 내용은 현지 대리점에 문의하십시오.</translation>
    </message>
    <message>
        <source>Save image successfully</source>
        <translation>이미지를 저장했습니다</translation>
    </message>
    <message>
        <source>Save image failed</source>
        <translation>이미지 저장 실패</translation>
    </message>
</context>
<context>
    <name>Recording</name>
    <message>
        <source>Start recording failed, param invalid</source>
        <translation>녹화 시작 실패: 잘못된 매개변수</translation>
    </message>
    <message>
        <source>Folder is inValid</source>
        <translation>폴더가 잘못되었습니다</translation>
    </message>
    <message>
        <source>Video name is inValid</source>
        <translation>동영상 이름이 잘못되었습니다</translation>
    </message>
    <message>
        <source>Recording ffmpeg encode init fail</source>
        <translation>녹화: FFmpeg 인코더 초기화 실패</translation>
    </message>
    <message>
        <source>Recording error: fail count</source>
        <translation>녹화 오류: 실패 횟수</translation>
    </message>
    <message>
        <source>Save rapho error: fail count</source>
        <translation>rapho 저장 오류: 실패 횟수</translation>
    </message>
    <message>
        <source>Exceeded maximum number</source>
        <translation>최대 개수를 초과했습니다</translation>
    </message>
    <message>
        <source>Exceeded maximum time</source>
        <translation>최대 시간을 초과했습니다</translation>
    </message>
    <message>
        <source>Recording error: the video file was not completed</source>
        <translation>녹화 오류: 동영상 파일이 완료되지 않았습니다</translation>
    </message>
    <message>
        <source>Remove file:</source>
        <translation>파일 삭제:</translation>
    </message>
    <message>
        <source> failed</source>
        <translation> 실패</translation>
    </message>
    <message>
        <source>Save image failed: invalid file name</source>
        <translation>이미지 저장 실패: 잘못된 파일 이름</translation>
    </message>
</context>
<context>
    <name>RightMenu</name>
    <message>
        <source>Global</source>
        <translation>전체</translation>
    </message>
    <message>
        <source>Measurements</source>
        <translation>측정 항목</translation>
    </message>
    <message>
        <source>Delete One</source>
        <translation>하나 삭제</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>이름</translation>
    </message>
    <message>
        <source>Max</source>
        <translation>최고</translation>
    </message>
    <message>
        <source>Min</source>
        <translation>최저</translation>
    </message>
    <message>
        <source>Avg</source>
        <translation>평균</translation>
    </message>
    <message>
        <source>Distance(m)</source>
        <translation>거리(m)</translation>
    </message>
    <message>
        <source>Emissivity</source>
        <translation>방사율</translation>
    </message>
    <message>
        <source>Humidity</source>
        <translation>습도</translation>
    </message>
    <message>
        <source>Atmospheric Temperature(</source>
        <translation>대기 온도(</translation>
    </message>
    <message>
        <source>Reflection Temperature(</source>
        <translation>반사 온도(</translation>
    </message>
    <message>
        <source>Over Temp Alarm</source>
        <translation>과열 경보</translation>
    </message>
    <message>
        <source>Lower Limit(</source>
        <translation>하한(</translation>
    </message>
    <message>
        <source>Upper Limit(</source>
        <translation>상한(</translation>
    </message>
    <message>
        <source>Enter a number from %1 to %2</source>
        <translation>%1에서 %2 사이의 숫자를 입력하세요</translation>
    </message>
</context>
<context>
    <name>Temperature</name>
    <message>
        <source>The maximum number of temperature item is 10</source>
        <translation>측정 항목은 최대 10개입니다</translation>
    </message>
    <message>
        <source>Temperature correction tables are missing: temperatures are shown uncorrected</source>
        <translation>온도 보정 테이블이 없습니다: 온도가 보정 없이 표시됩니다</translation>
    </message>
</context>
<context>
    <name>TopMenu</name>
    <message>
        <source>Minimizing the window will stop recording</source>
        <translation>창을 최소화하면 녹화가 중지됩니다</translation>
    </message>
    <message>
        <source>Are you sure to exit?</source>
        <translation>종료하시겠습니까?</translation>
    </message>
</context>
<context>
    <name>Transfer</name>
    <message>
        <source>Lost connection</source>
        <translation>연결이 끊어졌습니다</translation>
    </message>
    <message>
        <source>Error, index is inValid</source>
        <translation>오류: 잘못된 인덱스</translation>
    </message>
    <message>
        <source>Connect device failed:</source>
        <translation>장치 연결 실패:</translation>
    </message>
    <message>
        <source>Start stream failed: invalid status</source>
        <translation>스트림 시작 실패: 잘못된 상태</translation>
    </message>
    <message>
        <source>Start stream failed, ret:</source>
        <translation>스트림 시작 실패, 반환값:</translation>
    </message>
    <message>
        <source>Stop stream failed: invalid status</source>
        <translation>스트림 중지 실패: 잘못된 상태</translation>
    </message>
    <message>
        <source>Disconnect device failed: invalid status</source>
        <translation>장치 연결 해제 실패: 잘못된 상태</translation>
    </message>
    <message>
        <source>Device is not connected</source>
        <translation>장치가 연결되지 않았습니다</translation>
    </message>
    <message>
        <source>Fw upgrade successfully</source>
        <translation>펌웨어를 업데이트했습니다</translation>
    </message>
    <message>
        <source>Fw upgrade failed</source>
        <translation>펌웨어 업데이트 실패</translation>
    </message>
    <message>
        <source>Single file write successfully</source>
        <translation>파일을 기록했습니다</translation>
    </message>
    <message>
        <source>Single file write failed</source>
        <translation>파일 기록 실패</translation>
    </message>
    <message>
        <source>A camera is in its update mode: its last firmware write did not finish. Reconnect it; if it stays in update mode, its firmware must be written again.</source>
        <translation>카메라가 업데이트 모드에 있습니다: 마지막 펌웨어 쓰기가 완료되지 않았습니다. 카메라를 다시 연결하십시오. 계속 업데이트 모드에 있으면 펌웨어를 다시 써야 합니다.</translation>
    </message>
</context>
<context>
    <name>UpdateReply</name>
    <message>
        <source>The reply has a wrong type for %1</source>
        <translation>응답의 %1 형식이 잘못되었습니다</translation>
    </message>
    <message>
        <source>The reply is larger than %1 KB</source>
        <translation>응답이 %1 KB보다 큽니다</translation>
    </message>
    <message>
        <source>The reply is not valid JSON: %1</source>
        <translation>응답이 올바른 JSON이 아닙니다: %1</translation>
    </message>
    <message>
        <source>The reply is not a JSON object</source>
        <translation>응답이 JSON 객체가 아닙니다</translation>
    </message>
</context>
<context>
    <name>UpgradePage</name>
    <message>
        <source>Check update failed</source>
        <translation>업데이트 확인 실패</translation>
    </message>
    <message>
        <source>Current Version:</source>
        <translation>현재 버전:</translation>
    </message>
    <message>
        <source>Latest Version:</source>
        <translation>최신 버전:</translation>
    </message>
    <message>
        <source>Not obtained</source>
        <translation>가져오지 못함</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>다운로드</translation>
    </message>
    <message>
        <source>Check</source>
        <translation>확인</translation>
    </message>
</context>
<context>
    <name>VideoFrameProvider</name>
    <message>
        <source>Open file:</source>
        <translation>파일 열림:</translation>
    </message>
    <message>
        <source>Invalid video:</source>
        <translation>잘못된 동영상:</translation>
    </message>
</context>
<context>
    <name>VideoMediaPlayer</name>
    <message>
        <source>Pause</source>
        <translation>일시 정지</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>재생</translation>
    </message>
</context>
<context>
    <name>ZoAlbum</name>
    <message>
        <source>Are you sure to delete this file(s)?</source>
        <translation>선택한 파일을 삭제하시겠습니까?</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>이름 바꾸기</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>삭제</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>폴더 열기</translation>
    </message>
    <message>
        <source>Rename successfully</source>
        <translation>이름을 바꿨습니다</translation>
    </message>
    <message>
        <source>Rename failed</source>
        <translation>이름 바꾸기 실패</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>취소</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>확인</translation>
    </message>
    <message>
        <source>A name holds only letters, digits and underscores</source>
        <translation>이름에는 문자, 숫자, 밑줄만 사용할 수 있습니다</translation>
    </message>
</context>
<context>
    <name>ZoDashedRectangle</name>
    <message>
        <source>Add Image</source>
        <translation>이미지 추가</translation>
    </message>
    <message>
        <source>Delete Image</source>
        <translation>이미지 삭제</translation>
    </message>
    <message>
        <source>Aligned Visual Image</source>
        <translation>정렬된 가시광 이미지</translation>
    </message>
    <message>
        <source>Select Image</source>
        <translation>이미지 선택</translation>
    </message>
    <message>
        <source>Image files (*.jpg *.png)</source>
        <translation>이미지 파일 (*.jpg *.png)</translation>
    </message>
    <message>
        <source>Not a readable image:</source>
        <translation>읽을 수 없는 이미지:</translation>
    </message>
</context>
<context>
    <name>ZoDeviceInfo</name>
    <message>
        <source>Connected·</source>
        <translation>연결됨·</translation>
    </message>
    <message>
        <source>Unconnected·</source>
        <translation>연결 안 됨·</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>중지</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>시작</translation>
    </message>
    <message>
        <source>Save the changes?</source>
        <translation>변경 사항을 저장하시겠습니까?</translation>
    </message>
    <message>
        <source>No device detected</source>
        <translation>감지된 장치 없음</translation>
    </message>
    <message>
        <source>Product:</source>
        <translation>제품:</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>연결</translation>
    </message>
    <message>
        <source>DisConnect</source>
        <translation>연결 해제</translation>
    </message>
    <message>
        <source>Device Info</source>
        <translation>장치 정보</translation>
    </message>
</context>
<context>
    <name>ZoMessageBox</name>
    <message>
        <source>Cancel</source>
        <translation>취소</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>확인</translation>
    </message>
</context>
<context>
    <name>ZoPdf</name>
    <message>
        <source>Open file failed:</source>
        <translation>파일 열기 실패:</translation>
    </message>
</context>
<context>
    <name>ZoReport</name>
    <message>
        <source>Max Temp</source>
        <translation>최고 온도</translation>
    </message>
    <message>
        <source>Min Temp</source>
        <translation>최저 온도</translation>
    </message>
    <message>
        <source>Export Report File Successfully</source>
        <translation>보고서 파일 내보내기 성공</translation>
    </message>
    <message>
        <source>Export Report File Failed</source>
        <translation>보고서 파일 내보내기 실패</translation>
    </message>
    <message>
        <source>logo</source>
        <translation>로고</translation>
    </message>
    <message>
        <source>Add Logo</source>
        <translation>로고 추가</translation>
    </message>
    <message>
        <source>Delete Logo</source>
        <translation>로고 삭제</translation>
    </message>
    <message>
        <source>Device Information</source>
        <translation>장치 정보</translation>
    </message>
    <message>
        <source>Image Information</source>
        <translation>이미지 정보</translation>
    </message>
    <message>
        <source>Environment Information</source>
        <translation>환경 정보</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>거리</translation>
    </message>
    <message>
        <source>Emissivity</source>
        <translation>방사율</translation>
    </message>
    <message>
        <source>Humidity</source>
        <translation>습도</translation>
    </message>
    <message>
        <source>Atmospheric Temperature</source>
        <translation>대기 온도</translation>
    </message>
    <message>
        <source>Reflection Temperature</source>
        <translation>반사 온도</translation>
    </message>
    <message>
        <source>Measurement Results</source>
        <translation>측정 결과</translation>
    </message>
    <message>
        <source>Author</source>
        <translation>작성자</translation>
    </message>
    <message>
        <source>Remarks</source>
        <translation>비고</translation>
    </message>
    <message>
        <source>Datetime</source>
        <translation>일시</translation>
    </message>
    <message>
        <source>FileName:</source>
        <translation>파일 이름:</translation>
    </message>
    <message>
        <source>Location:</source>
        <translation>위치:</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>폴더 열기</translation>
    </message>
    <message>
        <source>a file name must not be empty, "." or "..", nor hold a slash or backslash</source>
        <translation>파일 이름은 비어 있거나 "." 또는 ".."일 수 없으며 슬래시나 백슬래시를 포함할 수 없습니다</translation>
    </message>
</context>
<context>
    <name>ZoSettingMenu</name>
    <message>
        <source>Settings</source>
        <translation>설정</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>언어</translation>
    </message>
    <message>
        <source>Env Params Setting</source>
        <translation>환경 매개변수</translation>
    </message>
    <message>
        <source>Driver</source>
        <translation>드라이버</translation>
    </message>
    <message>
        <source>About</source>
        <translation>정보</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Connect:</source>
        <translation>연결됨:</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>연결 해제됨</translation>
    </message>
    <message>
        <source>Start Playing</source>
        <translation>재생 시작</translation>
    </message>
    <message>
        <source>Stop Playing</source>
        <translation>재생 중지</translation>
    </message>
    <message>
        <source>Start Recording</source>
        <translation>녹화 시작</translation>
    </message>
    <message>
        <source>Stop Recording</source>
        <translation>녹화 중지</translation>
    </message>
</context>
</TS>
