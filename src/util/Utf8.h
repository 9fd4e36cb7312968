#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace stayvo {

// The first count characters (code points) of a UTF-8 text.
inline std::string FirstCharacters(std::string_view text, std::size_t count) {
  std::size_t i = 0;
  for (std::size_t seen = 0; i < text.size(); ++i) {
    const bool startsCharacter = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
    if (startsCharacter && seen++ == count) break;
  }
  return std::string(text.substr(0, i));
}

}  // namespace stayvo
