// The language the program's texts are shown in: the original Chinese, or
// English for those who read no Chinese. The platform's settings choose it
// once, when the process starts.
#pragma once

#include <cstdint>

enum class Language : uint8_t { Chinese, English };

// The language of this run: Chinese unless the settings chose English.
// Read by the texts each time one is drawn; changes nothing.
Language TextLanguage();
