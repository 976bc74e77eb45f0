// The application framework the tray program is built on: an application
// object with its message loop, windows whose messages run through message
// maps, frame windows, modal dialogs with control binding, and thin control
// and menu wrappers.
#pragma once
#include "framework/app.h"
#include "framework/controls.h"
#include "framework/dialog.h"
#include "framework/window.h"
