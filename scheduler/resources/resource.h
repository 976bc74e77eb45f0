// Resource and control ids of the tray program. Read by the resource
// compiler too, so only #define lines.
#pragma once

#include "framework/resource_ids.h"

#define IDR_MAINFRAME 128
#define IDD_ABOUTBOX 130
#define IDD_SETTING 131
#define IDI_WATCH_OFF 135

// Popup menu commands.
#define ID_TIME_SETTING 32771
#define ID_SET_ON_STARTUP 32772
#define ID_TIMER_WATCH 32773
#define ID_SUPPORT_PAGE 32774
// ID_APP_ABOUT and ID_APP_EXIT, and the title string AFX_IDS_APP_TITLE,
// are the framework's.

// Controls of the settings dialog, slot by slot.
#define IDC_EDIT_HOUR1 1000
#define IDC_SPIN_HOUR1 1001
#define IDC_EDIT_MIN1 1002
#define IDC_SPIN_MIN1 1003
#define IDC_COMBO_MODE1 1004
#define IDC_EDIT_HOUR2 1005
#define IDC_SPIN_HOUR2 1006
#define IDC_EDIT_MIN2 1007
#define IDC_SPIN_MIN2 1008
#define IDC_COMBO_MODE2 1009
#define IDC_EDIT_HOUR3 1010
#define IDC_SPIN_HOUR3 1011
#define IDC_EDIT_MIN3 1012
#define IDC_SPIN_MIN3 1013
#define IDC_COMBO_MODE3 1014
#define IDC_CHECK_SLOT1 1015
#define IDC_CHECK_SLOT2 1016
#define IDC_CHECK_SLOT3 1017
// Made at run time, under a policy: the line that says who sets the slots.
#define IDC_MANAGED_NOTICE 1018

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif
