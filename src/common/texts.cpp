// The program's texts. This file is compiled with GB2312 as its execution
// character set, so every literal below becomes its GB2312 bytes.
#include "common/texts.h"

namespace Text {

// A const at namespace scope is local to its file unless declared extern before, so these
// definitions link only because texts.h is included above. The order follows the button numbers in
// Dispatch: 0 to 5 go to MenuCommand, 6 stores the canvas and 7 recalls it.
const char* const MenuCaptions[8] = {"程序", "编辑", "工具", "查看", "帮助", "清屏", "暂存", "映像"};
const char* const NameLabel = "当前位图名：";
const char* const Title = "ｑｕｉｌｍａｒａ－画板 ";
// The dot and letters are full-width, two bytes each, so SplitPath finds no ASCII dot in these 14
// bytes: it keeps the first 8 as the name and leaves the extension empty.
const char* const Untitled = "未命名．ＧＳＧ";
const char* const Saving = "saving...";

const char* const Warning = "警告";
const char* const Notice = "提示";
const char* const Statement = "声明";
const char* const Details = "详情";
const char* const Questions = "？？？";
const char* const Ok = "确定";
const char* const OkCaption = "确定 ";
const char* const Cancel = "取消";
const char* const Overwrite = "覆盖";

const char* const InvalidPath = "  无效的路径名";
const char* const InvalidFileName = "   无效的文件名";
const char* const FileSaved = "   文件存盘成功！";
const char* const FileDeleted = "   文件删除成功！";
const char* const FileNotFound = " 当前盘上找不到该文件";
const char* const ClickBothButtons = "请在屏幕上需插入的点击双键";
const char* const MoveNoBlock = "  块未定义 ";
const char* const DeleteNoBlock = " 块 未 定 义 ";
const char* const BlockSaved = "   块存盘成功！";
const char* const SaveNoBlock = "   未定义块！";
const char* const EllipseNotAvailable = " 椭圆功能暂不提供";
const char* const AlreadyExists = " 该文件早已存在，要覆盖";
const char* const OverwriteNameStart = "“ ";
const char* const NameEnd = "“ 吗？";
const char* const DeleteNameStart = " “";
const char* const PicTooLarge = "ＰＩＣ　ｔｏｏ　ｌａｒｇｅ";
const char* const OpenInFullScreen = " 请进入全屏方式打开该文件";
const char* const FormatError = "ｆｏｒｍａｔ　ｅｒｒｏｒ！";
const char* const FormatUnsupported = " 本软件不支持这种格式";
const char* const ReallyExit = "  真的要退出系统吗？";
const char* const ReallyDeleteFile = "   真的要删除文件";
const char* const BlockExists = " 当前已有定义的块存在";
const char* const RedefineBlock = "  重新定义块？";
const char* const ReallyDeleteBlock = "  真的要删除选定的块吗？";
const char* const SaveBeforeFullScreen = "   要保存当前文件吗?";
const char* const FullScreenEntered = "  进入全屏幕编辑状态";
const char* const FullScreenMenuHint = "用右键单击屏幕顶部出现主菜单";
const char* const SaveBeforeRestore = "    要保存当前文件吗?";
// StartUp shows this line and the next in one box when ReadSettings returns false.
const char* const Welcome1 = "  欢迎您第一次使用:";
const char* const Welcome2 = "   〈QUILMARA〉画板！";
const char* const DetailsLine1 = " 欲知详情，请查看磁盘上的";
const char* const DetailsLine2 = "‘ｒｅａｄｍｅ．ｅｘｅ’文件";
const char* const SaveFailed = "   文件存盘失败！";
const char* const DeleteFailed = "   文件删除失败！";

const char* const FileNameCaption = "文 件 名";
const char* const PathCaption = "路 径 名";

const char* const HelpTitle = " 帮助";
// The sentences run on from line to line, so a longer line means moving words to the next. A lost
// comma would join two literals and leave the last pointer null.
const char* const HelpLines[5] = {
    "本作品是在ＤＯＳ下开发出来具有Ｗｉｎｄｏｗｓ",
    "界面的画图软件，全程由鼠标操作控制，并采用",
    "‘ＧＳＧ’的位图存取格式，界面简洁，操作方便。",
    "令你无须进入Ｗｉｎｄｏｗｓ操作系统就能进行一",
    "般的位图编辑。",
};
const char* const HelpCredit1 = "Quilmara 小组制作";
const char* const HelpCredit2 = "二零二六年";

const char* const Thanks = "鸣谢";
const char* const ThankYou = "谢谢您使用";
// Drawn at x 200 on the same row as FarewellCredit at x 350, so a longer name has 150 pixels
// before it runs into the credit.
const char* const ProgramName = "ｑｕｉｌｍａｒａ";
const char* const FarewellCredit = "画板";
const char* const FarewellLines[3] = {
    "Quilmara 小组",
    "在今天的计算机上重现",
    "ＤＯＳ时代的画图软件。",
};

const char* const FileMenuItems[7] = {"  打 开", "  新 建", "  路 径", "  存 盘",
                                      "  另存为..", "  删 除", "  退 出"};
const char* const EditMenuItems[8] = {" 线型",   " 定义块", " 取消块", " 块移动",
                                      " 读取块", " 块删除", " 块存盘", " 屏幕"};
const char* const LineTypeItems[5] = {" 细线", " 一般", " 粗线", " 实线", " 虚线"};
const char* const ScreenItems[3] = {"  全屏", "  恢复", "  映像"};
const char* const ToolsItems[4] = {" 画笔", " 刷子", " 多用板", " 颜料 "};
// Largest first, the reverse of App.BrushSize: index 0 is size 3 and index 2 is size 1.
const char* const BrushSizeItems[3] = {"  大号", "  中号", "  小号"};
// Same order as Circle to Line in Tool: index 0 corresponds to 3, index 3 to 6.
const char* const ShapesItems[4] = {" 正圆", " 椭圆", " 矩形", " 直尺"};
const char* const ColourItems[2] = {"  背景", "  前景"};
const char* const ViewItems[2] = {"  文件", "  坐标"};

}  // namespace Text
