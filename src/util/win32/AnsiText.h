#pragma once
// The core speaks UTF-8; the Windows calls ending in "W" speak UTF-16 and
// those ending in "A" the ANSI code page. Texts are converted at those calls
// only; paths always go through "W" calls, which lose no character.
#include <string>
#include <string_view>

namespace stayvo::win32 {

std::wstring Utf8ToWide(std::string_view utf8);
std::string WideToUtf8(std::wstring_view wide);
// Characters the code page lacks become its default character ("?").
std::string Utf8ToAnsi(std::string_view utf8);
std::string AnsiToUtf8(std::string_view ansi);

}  // namespace stayvo::win32
