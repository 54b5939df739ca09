# TEMPORARY: stand-ins for QML types of later work; see placeholders.h.
velquor_component(placeholders SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/placeholders.h
    ${CMAKE_CURRENT_LIST_DIR}/placeholders.cpp
    LIBS vq_datatype)
