#pragma once
// Identifiers of the program's resources and of the options window's
// controls, shared by Stayvo.rc, the views and the programs that drive the
// window from outside. Plain #defines: the resource compiler reads this file too.

#define IDI_STAYVO 1          /* program icon: the first icon Explorer shows */
#define IDI_TRAFFIC_GREEN 2   /* image list picture 1 (window) and 2 (tray, on) */
#define IDI_TRAFFIC_RED 3     /* image list picture 3 (tray, off) */
#define IDI_BTN_EXIT 10
#define IDI_BTN_HIDE 13
#define IDI_BTN_INFO 15
#define IDI_BTN_HELP 20
#define IDC_LOGO_POINTER 30
#define IDR_LOGO 40           /* RCDATA: JPEG */
#define IDR_BANNER 41         /* RCDATA: JPEG */

/* The options window's controls. A button of the array Btn has the base
   plus its index; no identifier is 1 or 2, which the dialog manager sends
   for Enter and Escape. */
#define IDC_BTN_BASE 100
#define IDC_BTN_EXIT 100
#define IDC_BTN_HIDE 103
#define IDC_BTN_INFO 105
#define IDC_BTN_HELP 110
#define IDC_DOPINKCHK 120
#define IDC_INTERVALLIST 121
#define IDC_AUTOSTARTCHK 122
#define IDC_LABEL1 123
#define IDC_LABEL2 124
#define IDC_FRAME1 125
#define IDC_FRAME2 126
#define IDC_IMAGE1 127
#define IDC_IMAGE2 128
#define IDC_STATUSBAR1 129
