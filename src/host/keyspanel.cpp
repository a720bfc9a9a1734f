// The keys panel: its labels, its lines from the window keys' table, its
// layout and its pixels.
#include "host/keyspanel.h"

#include <algorithm>

#include "machine/dos.h"
#include "machine/language.h"

extern const uint8_t Font8x16[256][16];

KeysPanelState KeysPanel;

// The Chinese labels are GB2312 bytes; the comment beside each shows it.
const KeyLabel KeyLabels[] = {
    {HostKey::Request, WindowRequest::Undo, "Undo", "\xB3\xB7\xCF\xFA"},  // 撤销
    {HostKey::Request, WindowRequest::Redo, "Redo", "\xD6\xD8\xD7\xF6"},  // 重做
    {HostKey::Request, WindowRequest::Copy, "Copy block to clipboard",
     "\xB8\xB4\xD6\xC6\xBF\xE9\xB5\xBD\xBC\xF4\xCC\xF9\xB0\xE5"},  // 复制块到剪贴板
    {HostKey::Request, WindowRequest::Paste, "Paste clipboard as a block",
     "\xB0\xD1\xBC\xF4\xCC\xF9\xB0\xE5\xD5\xB3\xCC\xF9\xCE\xAA\xBF\xE9"},  // 把剪贴板粘贴为块
    {HostKey::Request, WindowRequest::Fill, "Fill area under pointer",
     "\xCC\xEE\xB3\xE4\xD6\xB8\xD5\xEB\xCF\xC2\xB5\xC4\xC7\xF8\xD3\xF2"},  // 填充指针下的区域
    {HostKey::Request, WindowRequest::Pick, "Pick colour under pointer",
     "\xC8\xA1\xD6\xB8\xD5\xEB\xCF\xC2\xB5\xC4\xD1\xD5\xC9\xAB"},  // 取指针下的颜色
    {HostKey::Magnifier, WindowRequest::Close, "Magnifier on or off",
     "\xB7\xC5\xB4\xF3\xBE\xB5\xA3\xBA\xCF\xD4\xCA\xBE\xBB\xF2\xD2\xFE\xB2\xD8"},  // 放大镜：显示或隐藏
    {HostKey::Magnification, WindowRequest::Close, "Magnify more (Shift: less)",
     "\xB7\xC5\xB4\xF3\xB1\xB6\xCA\xFD\xA3\xBA\xBC\xD3\xA3\xA8Shift\xA3\xBA\xBC\xF5\xA3\xA9"},  // 放大倍数：加（Shift：减）
    {HostKey::KeysPanel, WindowRequest::Close, "Show these keys", "\xCF\xD4\xCA\xBE\xB1\xBE\xB1\xED"},  // 显示本表
    {HostKey::FullScreen, WindowRequest::Close, "Full screen or window",
     "\xC8\xAB\xC6\xC1\xBB\xF2\xB4\xB0\xBF\xDA"},  // 全屏或窗口
    {HostKey::Screenshot, WindowRequest::Close, "Screen to a PNG file",
     "\xC6\xC1\xC4\xBB\xB4\xE6\xCE\xAA PNG \xCE\xC4\xBC\xFE"},  // 屏幕存为 PNG 文件
};
const int KeyLabelCount = static_cast<int>(sizeof KeyLabels / sizeof KeyLabels[0]);

namespace {

// The panel's title and its last line.
const char* const kTitle[2] = {"Window keys", "\xBF\xEC\xBD\xDD\xBC\xFC"};  // 快捷键
const char* const kClose[2] = {"Any key or click closes this",
                               "\xB0\xB4\xC8\xCE\xD2\xE2\xBC\xFC\xBB\xF2\xB5\xA5\xBB\xF7\xCA\xF3\xB1\xEA\xB9\xD8"
                               "\xB1\xD5"};  // 按任意键或单击鼠标关闭

// Where the manual is: the installed one's folder, or on the page the Help
// link of its bar.
#ifdef __EMSCRIPTEN__
const char* const kManual[2] = {"Manual: Help, in the page's bar",
                                "\xCA\xB9\xD3\xC3\xCA\xD6\xB2\xE1\xA3\xBA\xD2\xB3\xC3\xE6\xC9\xCF\xB7\xBD"
                                "\xC0\xB8\xC0\xEF\xB5\xC4 Help"};  // 使用手册：页面上方栏里的 Help
#else
const char* const kManual[2] = {"Manual: share/doc/quilmara/manual.md",
                                "\xCA\xB9\xD3\xC3\xCA\xD6\xB2\xE1\xA3\xBA"
                                "share/doc/quilmara/manual.zh.md"};  // 使用手册：share/doc/quilmara/manual.zh.md
#endif

const char* InLanguage(const char* const forms[2]) { return TextLanguage() == Language::English ? forms[0] : forms[1]; }

constexpr uint32_t kFace = 0xFFAAAAAA, kLight = 0xFFFFFFFF, kDark = 0xFF555555, kBlack = 0xFF000000;
constexpr uint32_t kBlue = 0xFF0000AA;
constexpr int kKeyGap = 16;  // between the keys' column and the labels'

bool DoubleByte(uint8_t b) { return b >= 0x80 && b <= 0xE0; }

// The picture the panel is drawn into, at a scale.
struct Canvas {
  std::vector<uint32_t>& Pixels;
  int Width, Height, Scale;
  // One pixel of the panel at scale 1: a square of Scale host pixels.
  void Dot(int x, int y, uint32_t c) {
    for (int dy = 0; dy < Scale; ++dy)
      for (int dx = 0; dx < Scale; ++dx) {
        const int px = x * Scale + dx, py = y * Scale + dy;
        if (px >= 0 && py >= 0 && px < Width && py < Height) Pixels[static_cast<size_t>(py) * Width + px] = c;
      }
  }
  void Box(int x1, int y1, int x2, int y2, uint32_t c) {
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) Dot(x, y, c);
  }
};

// The glyphs of the program's font file, read through DOS from where the
// program opened it at its start (the root of drive C:), each when it is
// first drawn. Without the file the Chinese glyphs stay blank.
struct GlyphFile {
  int16_t Handle = -1;
  bool Open = false;
  GlyphFile() { Open = DosOpen("C:\\HZK16", DosReadOnly, Handle) == DosOk; }
  ~GlyphFile() {
    if (Open) DosClose(Handle);
  }
  bool Read(uint8_t b1, uint8_t b2, uint8_t rows[32]) {
    if (!Open || b1 < 0xA1 || b2 < 0xA1 || b1 > 0xFE || b2 > 0xFE) return false;
    int32_t at = 0;
    uint16_t got = 0;
    const int32_t record = (b1 - 0xA1) * 94 + (b2 - 0xA1);
    return DosSeek(Handle, record * 32, DosSeekStart, at) == DosOk && DosRead(Handle, rows, 32, got) == DosOk &&
           got == 32;
  }
};

// Draws a mixed text from (X, Y) at scale 1.
void DrawText(Canvas& c, GlyphFile& glyphs, int x, int y, const std::string& text, uint32_t colour) {
  for (size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<uint8_t>(text[i]);
    if (DoubleByte(b) && i + 1 < text.size()) {
      uint8_t rows[32];
      if (glyphs.Read(b, static_cast<uint8_t>(text[i + 1]), rows))
        for (int r = 0; r < 16; ++r)
          for (int col = 0; col < 16; ++col)
            if (rows[2 * r + col / 8] & (0x80 >> (col % 8))) c.Dot(x + col, y + r, colour);
      x += 16;
      ++i;
      continue;
    }
    for (int r = 0; r < 16; ++r)
      for (int col = 0; col < 8; ++col)
        if (Font8x16[b][r] & (0x80 >> col)) c.Dot(x + col, y + r, colour);
    x += 8;
  }
}

}  // namespace

std::string KeysPanelManual() { return InLanguage(kManual); }

const KeyLabel* LabelOf(const WindowKey& key) {
  for (const KeyLabel& l : KeyLabels)
    if (l.Does == key.Does && (key.Does != HostKey::Request || l.Request == key.Request)) return &l;
  return nullptr;
}

std::vector<KeysPanelRow> KeysPanelRows() {
  std::vector<KeysPanelRow> rows;
  const bool english = TextLanguage() == Language::English;
  for (int i = 0; i < WindowKeyCount; ++i) {
    const WindowKey& k = WindowKeys[i];
    const KeyLabel* l = LabelOf(k);
    if (k.Listed && l) rows.push_back({k.Key, english ? l->English : l->Chinese});
  }
  return rows;
}

int PanelTextWidth(const std::string& text) {
  int w = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (DoubleByte(static_cast<uint8_t>(text[i])) && i + 1 < text.size()) {
      w += 16;
      ++i;
    } else {
      w += 8;
    }
  }
  return w;
}

KeysPanelLayout LayOutKeysPanel() {
  const std::vector<KeysPanelRow> rows = KeysPanelRows();
  int keys = 0, whats = 0;
  for (const KeysPanelRow& r : rows) {
    keys = std::max(keys, PanelTextWidth(r.Key));
    whats = std::max(whats, PanelTextWidth(r.What));
  }
  const int inside = KeysPanelFrame + KeysPanelPad;
  KeysPanelLayout l;
  l.KeyX = inside;
  l.WhatX = inside + keys + kKeyGap;
  const int textWidth =
      std::max({keys + kKeyGap + whats, PanelTextWidth(InLanguage(kTitle)), PanelTextWidth(InLanguage(kClose)),
                PanelTextWidth(InLanguage(kManual))});
  l.Width = 2 * inside + textWidth;
  l.TitleY = inside;
  l.FirstRowY = l.TitleY + 16 + 12;
  l.ManualY = l.FirstRowY + static_cast<int>(rows.size()) * l.RowPitch + 8;
  l.CloseY = l.ManualY + l.RowPitch;
  l.Height = l.CloseY + 16 + inside;
  return l;
}

void ComposeKeysPanel(int scale, std::vector<uint32_t>& out, int& width, int& height) {
  const KeysPanelLayout l = LayOutKeysPanel();
  width = l.Width * scale;
  height = l.Height * scale;
  out.assign(static_cast<size_t>(width) * height, kFace);
  Canvas c{out, width, height, scale};
  // A raised bevel of two pixels inside a black outline, as the program's panels have.
  const int w = l.Width - 1, h = l.Height - 1;
  c.Box(0, 0, w, 0, kBlack);
  c.Box(0, h, w, h, kBlack);
  c.Box(0, 0, 0, h, kBlack);
  c.Box(w, 0, w, h, kBlack);
  for (int i = 1; i <= 2; ++i) {
    c.Box(i, i, w - i, i, kLight);
    c.Box(i, i, i, h - i, kLight);
    c.Box(i, h - i, w - i, h - i, kDark);
    c.Box(w - i, i, w - i, h - i, kDark);
  }
  GlyphFile glyphs;
  const std::string title = InLanguage(kTitle), close = InLanguage(kClose);
  DrawText(c, glyphs, (l.Width - PanelTextWidth(title)) / 2, l.TitleY, title, kBlue);
  // A groove under the title.
  const int groove = l.FirstRowY - 7;
  c.Box(l.KeyX, groove, l.Width - l.KeyX - 1, groove, kDark);
  c.Box(l.KeyX, groove + 1, l.Width - l.KeyX - 1, groove + 1, kLight);
  int y = l.FirstRowY;
  for (const KeysPanelRow& r : KeysPanelRows()) {
    DrawText(c, glyphs, l.KeyX, y, r.Key, kBlue);
    DrawText(c, glyphs, l.WhatX, y, r.What, kBlack);
    y += l.RowPitch;
  }
  DrawText(c, glyphs, l.KeyX, l.ManualY, InLanguage(kManual), kBlack);
  DrawText(c, glyphs, (l.Width - PanelTextWidth(close)) / 2, l.CloseY, close, kDark);
}

void ShowKeysPanel() {
  if (KeysPanel.Shown) return;
  KeysPanel.Shown = true;
  ++KeysPanel.Changes;
}

void CloseKeysPanel() {
  if (!KeysPanel.Shown) return;
  KeysPanel.Shown = false;
  ++KeysPanel.Changes;
}
