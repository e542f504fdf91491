#pragma once
// The texts that the skin document reports, as the user sees them.

namespace skintext {

inline constexpr const char* kParserUnavailable = "XML 파서를 초기화할 수 없습니다.";
// %1: the path of the skin file.
inline constexpr const char* kInvalidDocument =
    "스킨 파일을 읽을 수 없습니다(유효하지 않은 문서[%1]).";
// %1: the reader's word, with the element name in brackets where it names one.
inline constexpr const char* kParseError = "스킨 파일을 읽을 수 없습니다(분석 오류[%1]).";

}  // namespace skintext
