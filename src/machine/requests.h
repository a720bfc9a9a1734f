// What the user asks of the window itself rather than of the program: the
// window's close button (or the end of the session), the window keys that act
// on the picture (undo, redo, copy, paste, fill, pick) and a file dropped on
// the window. The host posts the requests; the program takes them at its
// polls, oldest first, and answers each where its row of the program's table
// (app/requests.cpp) lets it act.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

enum class WindowRequest : uint8_t {
  Close,  // the window's close button, Alt+F4, the end of the desktop session
  Undo,   // undo one step of the picture's history
  Redo,   // redo one
  Copy,   // the block (or the canvas) to the clipboard
  Paste,  // the clipboard's picture as a block to place
  Drop,   // a file dropped on the window (its host path goes with it)
  Fill,   // fill the region under the pointer with the drawing colour
  Pick,   // the colour under the pointer as the drawing colour
};

// Each request by the word that stands for it in an input script and in a
// recording ("drop" takes the file's host path after it).
struct WindowRequestName {
  WindowRequest Request;
  const char* Word;
  bool TakesFile;
};
extern const WindowRequestName WindowRequestNames[];
extern const int WindowRequestNameCount;
// The row of a script's word, or nullptr.
const WindowRequestName* WindowRequestOfWord(std::string_view word);
// The script's word for a request.
const char* WindowRequestWord(WindowRequest r);

struct PostedRequest {
  WindowRequest Request = WindowRequest::Close;
  std::string File;  // a drop's host path
};

struct WindowRequestState {
  static constexpr int Capacity = 16;
  PostedRequest Queue[Capacity];
  int Head = 0;
  int Count = 0;
};

extern WindowRequestState WindowRequests;

// The host: a request of the user's. A close while one is waiting adds
// nothing and is never lost: when the queue is full it takes the place of the
// newest request. Any other request that finds the queue full is not posted:
// false (a window drops it, a script waits until there is room).
bool PostWindowRequest(WindowRequest r, std::string file = {});
// True when a request of this kind is waiting.
bool WindowRequestPending(WindowRequest r);
// Takes the oldest waiting request; false when none is waiting.
bool TakeWindowRequest(PostedRequest& r);
bool TakeWindowRequest(WindowRequest& r);
// Drops every waiting request of this kind.
void DropWindowRequests(WindowRequest r);
