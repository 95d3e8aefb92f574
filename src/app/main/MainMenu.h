#pragma once

class QAction;
class QLabel;
class QMenuBar;
class QToolButton;
class QWidget;

namespace vandri::app {

// The main menu's entries. "其他软件" and "QQ农牧Vandri" sit at the right end of the bar.
struct MainMenu {
  QAction* UserLogin = nullptr;     // "用户登录"
  QAction* CloseSystem = nullptr;   // "关闭软件"
  QAction* VdSet = nullptr;         // "Vandri设置"
  QAction* MenuCardSet = nullptr;   // "魔卡设置"
  QAction* MenuCardNum = nullptr;   // "魔卡数控"
  QAction* RemoteSet = nullptr;     // "远程提醒"
  QAction* SoftVersion = nullptr;   // "软件版本"
  QAction* SoftUpdate = nullptr;    // "检测更新"
  QAction* SoftWeb = nullptr;       // "访问网站"
  QWidget* rightEnd = nullptr;      // the corner widget holding the two below
  QLabel* OtherSoft = nullptr;      // "其他软件", a disabled label
  QToolButton* FarmSoft = nullptr;  // "QQ农牧Vandri"
};

MainMenu BuildMainMenu(QMenuBar* bar);

}  // namespace vandri::app
