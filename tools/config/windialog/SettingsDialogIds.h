#pragma once

// The numbers that SettingsDialog.rc gives the settings dialog and its
// controls, and by which SettingsWindow.cpp finds them. Plain definitions
// only: windres reads this file too.

#define IDC_STATIC (-1)

#define IDD_SETTINGS 100

// The error, shown above the choices only while there is one.
#define IDC_ERROR_ICON 1001
#define IDC_ERROR_TEXT 1002

// The clock: one of four, and its size.
#define IDC_CLOCK_NONE 1010
#define IDC_CLOCK_12_HOUR 1011
#define IDC_CLOCK_24_HOUR 1012
#define IDC_CLOCK_ANALOGUE 1013
#define IDC_CLOCK_SIZE_LABEL 1014
#define IDC_CLOCK_SMALL 1015
#define IDC_CLOCK_LARGE 1016

// The calendar: one of three.
#define IDC_CALENDAR_NONE 1020
#define IDC_CALENDAR_SUNDAY 1021
#define IDC_CALENDAR_MONDAY 1022

// The settings with a control of their own.
#define IDC_FRAME_RATE 1030
#define IDC_MOUSE_ENDS 1031
#define IDC_RESOLUTION_LABEL 1032
#define IDC_RESOLUTION 1033

// Where OK saves.
#define IDC_FOR_ALL_USERS 1040
#define IDC_TARGET 1041
