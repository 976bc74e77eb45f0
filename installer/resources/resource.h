// The installer's resource and control ids, shared by the resource script
// and the code, so only #define lines.
#pragma once

#define IDD_INSTALL 101
#define IDI_SETUP 102
#define IDC_INSTALL_PATH 1000
#define IDC_BROWSE 1001
#define IDC_DESKTOP_LINK 1002
#define IDC_STARTUP_LINK 1003
#define IDC_PROGRESS 1004
#define IDC_STATUS 1005
