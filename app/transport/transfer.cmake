# Device transport: the Transfer object and its thread (camera back-ends plug in here).
velquor_component(transfer SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/transfer.h
    ${CMAKE_CURRENT_LIST_DIR}/transfer.cpp
    LIBS vq_datatype vq_applogger vq_uiinteration)
