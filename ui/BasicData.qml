import QtQuick 2.15

// Enumerations shared by the screens (BasicData.DisplayStream, BasicData.ShowAlbum, ...).
QtObject {
    enum DisplayMode { DisplayNone = 0, DisplayStream = 1, DisplayPhoto = 2, DisplayVideo = 3, DisplayReport = 4 }
    enum ShowMode { ShowCamera = 0, ShowAlbum = 1 }
    enum DisplayMenu { Normal = 0, Brightness = 1, Contrast = 2, Isothermal = 3, ThreeDim = 4, Mirror = 5, Rotate = 6 }
}
