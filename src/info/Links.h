#pragma once
// Every outside address the program knows, in one place. The names lie
// under the reserved .example domain until real ones are chosen.

namespace stayvo {

inline constexpr const char* kMakerSite = "www.quorva.example";
inline constexpr const char* kPartnerSite = "www.partner-magazin.example";
inline constexpr const char* kSupportMailbox = "support@quorva.example";
inline constexpr const char* kUpdateSearchPath = "/?find_update&app=%1&ver=%2&win=%3";
inline constexpr const char* kAuthorLine =
    " Das Stayvo-Team \xE2\x80\x93 Softwareentwicklung (team@quorva.example).";
inline constexpr int kFirstCopyrightYear = 2026;
// The same holder as in LICENSE and the version resource.
inline constexpr const char* kCopyrightHolder = "Stayvo-Team";

}  // namespace stayvo
