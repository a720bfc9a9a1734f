// Fuzzes the input-script parser ParseScript on any text, and plays what it read.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz.h"
#include "script/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The text is the input itself, so that a read past its end shows.
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Script script;
  std::string error;
  if (!ParseScript(text, script, error)) {
    FUZZ_CHECK(error.rfind("input script line ", 0) == 0, "the error \"%s\" names no line", error.c_str());
    return 0;
  }
  FUZZ_CHECK(error.empty(), "an error \"%s\" for a script that was read", error.c_str());
  FUZZ_CHECK(script.EndUs >= 0 && script.EndUs <= MaxScriptUs, "the script ends at %lld",
             static_cast<long long>(script.EndUs));
  // The changes as a run plays them (a drag step by step), up to a bound.
  int64_t last = 0;
  ScriptPlace place;
  ScriptEvent e;
  for (int n = 0; n < 200000 && NextScriptChange(script, place, INT64_MAX, e); ++n) {
    FUZZ_CHECK(e.TimeUs >= last, "a change at %lld after one at %lld", static_cast<long long>(e.TimeUs),
               static_cast<long long>(last));
    last = e.TimeUs;
    FUZZ_CHECK(e.What != ScriptEvent::Drag, "a drag played as a drag");
    if (e.What == ScriptEvent::Press) FUZZ_CHECK(e.A >= 1 && e.A <= 3, "buttons %d", e.A);
    if (e.What == ScriptEvent::Key) FUZZ_CHECK(e.A >= 0 && e.A <= 255 && e.B >= 0 && e.B <= 255, "key %d %d", e.A, e.B);
  }
  FUZZ_CHECK(script.EndUs >= last, "the script ends at %lld before its last change at %lld",
             static_cast<long long>(script.EndUs), static_cast<long long>(last));
  return 0;
}
