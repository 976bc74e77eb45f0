// Ids the framework itself handles, as #define lines so that resource
// scripts can include them too.
#pragma once

// String resource with the application title.
#define AFX_IDS_APP_TITLE 0xE000
// The version box command, for the program to handle.
#define ID_APP_ABOUT 0xE140
// The standard exit command, handled by the application object.
#define ID_APP_EXIT 0xE141
