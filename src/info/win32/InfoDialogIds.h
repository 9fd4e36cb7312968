#pragma once
// Identifiers of the info dialog's controls, shared by the dialog and the
// programs that drive it from outside. Plain #defines, as ResourceIds.h.

/* A button of the array Btn has the base plus its index. */
#define IDC_INFO_BTN_BASE 300
#define IDC_INFO_BTN_MAIL 300
#define IDC_INFO_BTN_UPDATE 301
#define IDC_INFO_BTN_CLOSE 303
#define IDC_INFO_LOGO 310
#define IDC_INFO_TEXT 311
#define IDC_INFO_LINE 312
