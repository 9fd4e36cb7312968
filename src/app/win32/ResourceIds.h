#pragma once
// Identifiers of the program's resources, shared by Stayvo.rc and the views.
// Plain #defines: the resource compiler reads this file too.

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
