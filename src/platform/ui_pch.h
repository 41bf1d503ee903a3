// Precompiled header of the libraries that draw: the headless one's, and the widget every screen is.
#pragma once
#ifdef __cplusplus
#include <QtWidgets/QWidget>
#endif
