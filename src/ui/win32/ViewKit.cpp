/*
 * Wraps the Win32 and OLE calls the views use to build their windows: dialog-style window classes,
 * child controls with a font, tool tips, pictures from resources, and text prepared for GDI
 * drawing. Each function that borrows the screen DC releases it before returning. Text from the
 * core arrives as UTF-8 and is widened before it reaches the wide-character APIs.
 */
#include "ui/win32/ViewKit.h"

#include <commctrl.h>
#include <olectl.h>

#include <cstring>

#include "ui/Twips.h"
#include "util/win32/AnsiText.h"

namespace stayvo::win32 {

void RegisterDialogClass(HINSTANCE instance, const wchar_t* className, WNDPROC procedure,
                         HICON icon) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = procedure;
  // DefDlgProcW keeps its own data in the window's extra bytes, so a class whose procedure hands
  // messages to it must reserve DLGWINDOWEXTRA.
  windowClass.cbWndExtra = DLGWINDOWEXTRA;
  windowClass.hInstance = instance;
  windowClass.hIcon = icon;
  windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = className;
  RegisterClassExW(&windowClass);
}

SIZE OuterSize(int clientWidth, int clientHeight, DWORD style, DWORD exStyle) {
  RECT rect{0, 0, clientWidth, clientHeight};
  // Grows the rectangle by the frame and caption this style draws; FALSE because these windows
  // have no menu bar.
  AdjustWindowRectEx(&rect, style, FALSE, exStyle);
  return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

HWND CreateControl(HWND parent, const wchar_t* className, const std::string& text, DWORD style,
                   PixelRect place, int id, HFONT font) {
  // For a child window the menu argument carries the control ID, and the instance is taken from
  // the parent, so controls come from the same module.
  const HWND control = CreateWindowExW(
      0, className, Utf8ToWide(text).c_str(), style | WS_CHILD | WS_CLIPSIBLINGS, place.left,
      place.top, place.width, place.height, parent,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
      reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE)), nullptr);
  // The font is sent only when the control was created and a font is given; FALSE asks for no
  // immediate repaint.
  if (control != nullptr && font != nullptr) {
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  }
  return control;
}

HFONT CreatePointFont(const wchar_t* face, double points, bool bold) {
  const HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  // A negative height asks GDI for the character height instead of the cell height: 9 points at 96
  // dpi gives 9 * 96 / 72 = 12, rounded by the + 0.5, so -12.
  const int height = -static_cast<int>(points * dpi / 72.0 + 0.5);
  return CreateFontW(height, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                     DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                     DEFAULT_PITCH | FF_DONTCARE, face);
}

HWND CreateToolTips(HWND owner) {
  return CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                         CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner,
                         nullptr, reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(owner, GWLP_HINSTANCE)),
                         nullptr);
}

void AddToolTip(HWND toolTips, HWND owner, HWND tool, const std::string& text) {
  std::wstring wide = Utf8ToWide(text);
  TTTOOLINFOW info{};
  // The second form of the record: understood by every version of the control.
  info.cbSize = TTTOOLINFOW_V2_SIZE;
  // TTF_IDISHWND makes uId the tool's window handle, and TTF_SUBCLASS lets the tool-tip control
  // watch that window's mouse messages itself.
  info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  info.hwnd = owner;
  info.uId = reinterpret_cast<UINT_PTR>(tool);
  info.lpszText = wide.data();
  SendMessageW(toolTips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
}

HBITMAP LoadStretchedPicture(HINSTANCE instance, int resourceId, int width, int height) {
  const HRSRC found = FindResourceW(instance, MAKEINTRESOURCEW(resourceId), MAKEINTRESOURCEW(10));
  if (found == nullptr) return nullptr;
  const DWORD size = SizeofResource(instance, found);
  const void* bytes = LockResource(LoadResource(instance, found));
  if (bytes == nullptr || size == 0) return nullptr;

  // OleLoadPicture reads from a stream, so the resource bytes are copied into movable global
  // memory for CreateStreamOnHGlobal.
  const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
  if (memory == nullptr) return nullptr;
  std::memcpy(GlobalLock(memory), bytes, size);
  GlobalUnlock(memory);
  IStream* stream = nullptr;
  // TRUE hands the memory to the stream, which frees it on its last Release; it is freed here only
  // when no stream was made.
  if (FAILED(CreateStreamOnHGlobal(memory, TRUE, &stream))) {
    GlobalFree(memory);
    return nullptr;
  }
  IPicture* picture = nullptr;
  const HRESULT loaded = OleLoadPicture(stream, static_cast<LONG>(size), FALSE, IID_IPicture,
                                        reinterpret_cast<void**>(&picture));
  stream->Release();
  if (FAILED(loaded) || picture == nullptr) return nullptr;

  OLE_XSIZE_HIMETRIC sourceWidth = 0;
  OLE_YSIZE_HIMETRIC sourceHeight = 0;
  picture->get_Width(&sourceWidth);
  picture->get_Height(&sourceHeight);
  const HDC screen = GetDC(nullptr);
  const HDC canvas = CreateCompatibleDC(screen);
  const HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  ReleaseDC(nullptr, screen);
  const HGDIOBJ previous = SelectObject(canvas, bitmap);
  // HALFTONE gives smooth scaling, and that mode needs the brush origin reset after it is set.
  SetStretchBltMode(canvas, HALFTONE);
  SetBrushOrgEx(canvas, 0, 0, nullptr);
  // Picture coordinates run bottom-up in HIMETRIC.
  picture->Render(canvas, 0, 0, width, height, 0, sourceHeight, sourceWidth, -sourceHeight,
                  nullptr);
  // The bitmap is taken out of the memory DC before the DC is deleted; the caller owns the
  // returned bitmap.
  SelectObject(canvas, previous);
  DeleteDC(canvas);
  picture->Release();
  return bitmap;
}

std::wstring BrokenToFit(const std::wstring& text, HFONT font, int width) {
  const HDC screen = GetDC(nullptr);
  const HGDIOBJ previous = SelectObject(screen, font);
  // Measured as the control draws it: "&" marks an access key.
  auto fits = [&](const std::wstring& line) {
    RECT rect{0, 0, 0, 0};
    DrawTextW(screen, line.c_str(), static_cast<int>(line.size()), &rect,
              DT_SINGLELINE | DT_CALCRECT);
    return rect.right - rect.left <= width;
  };
  std::wstring result;
  std::wstring line;
  std::size_t start = 0;
  // The <= bound lets the text after the last blank, or an empty text, pass once as the final
  // word.
  while (start <= text.size()) {
    std::size_t end = text.find(L' ', start);
    if (end == std::wstring::npos) end = text.size();
    const std::wstring word = text.substr(start, end - start);
    // The first word of a line is taken unmeasured, so a word wider than width stays whole on its
    // own line.
    if (line.empty()) {
      line = word;
    } else if (fits(line + L' ' + word)) {
      line += L' ' + word;
    } else {
      // With room for "ab cd" but not "ab cd ef", the text "ab cd ef" becomes "ab cd\r\nef".
      result += line + L"\r\n";
      line = word;
    }
    start = end + 1;
  }
  result += line;
  SelectObject(screen, previous);
  ReleaseDC(nullptr, screen);
  return result;
}

std::wstring WithWindowsLineBreaks(const std::wstring& text) {
  std::wstring result;
  result.reserve(text.size() + 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    result += text[i];
    // Only a CR with no LF after it gets one: "a\rb" becomes "a\r\nb", while CR LF pairs and lone
    // LFs stay as they are.
    if (text[i] == L'\r' && (i + 1 >= text.size() || text[i + 1] != L'\n')) result += L'\n';
  }
  return result;
}

ScreenMetrics Win32ScreenMetrics() {
  const HDC dc = GetDC(nullptr);
  const int dpiX = GetDeviceCaps(dc, LOGPIXELSX);
  const int dpiY = GetDeviceCaps(dc, LOGPIXELSY);
  ReleaseDC(nullptr, dc);
  return ScreenInTwips(dpiX, dpiY, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
}

}  // namespace stayvo::win32
