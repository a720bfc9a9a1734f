// The program's texts, every one in one table: GB2312 byte strings (ASCII
// where they are ASCII), used byte for byte as they stand.
#pragma once

namespace Text {

// Main window.
extern const char* const MenuCaptions[8];
extern const char* const NameLabel;
extern const char* const Title;
extern const char* const Untitled;
extern const char* const Saving;

// Box titles and buttons.
extern const char* const Warning;
extern const char* const Notice;
extern const char* const Statement;
extern const char* const Details;
extern const char* const Questions;
extern const char* const Ok;
extern const char* const OkCaption;  // the fixed caption of a message box, with its blank
extern const char* const Cancel;
extern const char* const Overwrite;

// Messages and questions.
extern const char* const InvalidPath;
extern const char* const InvalidFileName;
extern const char* const FileSaved;
extern const char* const FileDeleted;
extern const char* const FileNotFound;
extern const char* const ClickBothButtons;
extern const char* const MoveNoBlock;
extern const char* const DeleteNoBlock;
extern const char* const BlockSaved;
extern const char* const SaveNoBlock;
extern const char* const EllipseNotAvailable;
extern const char* const AlreadyExists;
extern const char* const OverwriteNameStart;  // "“ " before the name
extern const char* const NameEnd;             // "“ 吗？" after the name
extern const char* const DeleteNameStart;     // " “" before the name
extern const char* const PicTooLarge;
extern const char* const OpenInFullScreen;
extern const char* const FormatError;
extern const char* const FormatUnsupported;
extern const char* const ReallyExit;
extern const char* const ReallyDeleteFile;
extern const char* const BlockExists;
extern const char* const RedefineBlock;
extern const char* const ReallyDeleteBlock;
extern const char* const SaveBeforeFullScreen;
extern const char* const FullScreenEntered;
extern const char* const FullScreenMenuHint;
extern const char* const SaveBeforeRestore;
extern const char* const Welcome1;
extern const char* const Welcome2;
extern const char* const DetailsLine1;
extern const char* const DetailsLine2;
extern const char* const SaveFailed;
extern const char* const DeleteFailed;

// Dialog captions.
extern const char* const FileNameCaption;
extern const char* const PathCaption;

// Help box.
extern const char* const HelpTitle;
extern const char* const HelpLines[5];
extern const char* const HelpCredit1;
extern const char* const HelpCredit2;

// Farewell screen.
extern const char* const Thanks;
extern const char* const ThankYou;
extern const char* const ProgramName;
extern const char* const FarewellCredit;
extern const char* const FarewellLines[3];

// Menus.
extern const char* const FileMenuItems[7];
extern const char* const EditMenuItems[8];
extern const char* const LineTypeItems[5];
extern const char* const ScreenItems[3];
extern const char* const ToolsItems[4];
extern const char* const BrushSizeItems[3];
extern const char* const ShapesItems[4];
extern const char* const ColourItems[2];
extern const char* const ViewItems[2];

}  // namespace Text
