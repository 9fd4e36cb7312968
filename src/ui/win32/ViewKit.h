#pragma once
// Small helpers the Win32 views share: dialog-like window classes, child
// controls laid out in pixels, fonts, tool tips and JPEG pictures.
#include <string>

#include "util/SystemPorts.h"
#include "util/win32/Win32Api.h"

namespace stayvo::win32 {

// A window class that behaves as a dialog (tab order, access keys, default
// buttons through DefDlgProcW) while the window itself is an ordinary one.
void RegisterDialogClass(HINSTANCE instance, const wchar_t* className, WNDPROC procedure,
                         HICON icon);

// Client size in pixels to the outer size of a window with this style.
SIZE OuterSize(int clientWidth, int clientHeight, DWORD style, DWORD exStyle);

struct PixelRect {
  int left, top, width, height;
};

HWND CreateControl(HWND parent, const wchar_t* className, const std::string& text, DWORD style,
                   PixelRect place, int id, HFONT font);

// A font by face name and point size, at the screen's resolution.
HFONT CreatePointFont(const wchar_t* face, double points, bool bold = false);

HWND CreateToolTips(HWND owner);
void AddToolTip(HWND toolTips, HWND owner, HWND tool, const std::string& text);

// A JPEG (or any picture OLE reads) from an RCDATA resource, drawn stretched
// into a bitmap of the given size; null when the resource cannot be read.
HBITMAP LoadStretchedPicture(HINSTANCE instance, int resourceId, int width, int height);

// The text with CR LF at the blanks where it must break to fit `width`
// pixels in `font`, so that a multi-line control never wraps it itself: Wine
// wraps a second time in the width of the widest line of the first wrap,
// which is narrower than that line with its blank, and cuts the last line.
std::wstring BrokenToFit(const std::wstring& text, HFONT font, int width);

// Lone CRs, which the core uses as line breaks, as CR LF for DrawText.
std::wstring WithWindowsLineBreaks(const std::wstring& text);

// GetSystemMetrics in pixels, scaled by the screen's twips per pixel
// (1440 / logical dots per inch: 15 at 96 dpi; 96 dpi when none is told).
ScreenMetrics Win32ScreenMetrics();

// The view a window was created for (the last argument of CreateWindowEx),
// kept in the window's user data from WM_NCCREATE on.
template <class View>
View* ViewOfWindow(HWND window, UINT message, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  return reinterpret_cast<View*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

}  // namespace stayvo::win32
