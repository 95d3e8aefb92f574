#pragma once

class QAction;
class QLabel;
class QMenuBar;
class QToolButton;
class QWidget;

namespace vandri::app {

// The main menu's entries. "其他软件" and "QQ农牧Vandri" sit at the right end of the bar.
struct MainMenu {
  QAction* loginAction = nullptr;            // "用户登录"
  QAction* addAccountAction = nullptr;       // "添加帐号"
  QAction* signOutAction = nullptr;          // "退出帐号"
  QAction* closeAction = nullptr;            // "关闭软件"
  QAction* generalSettingsAction = nullptr;  // "Vandri设置"
  QAction* cardSetAction = nullptr;          // "魔卡设置"
  QAction* cardNumbersAction = nullptr;      // "魔卡数控"
  QAction* remoteAction = nullptr;           // "远程提醒"
  QAction* aboutAction = nullptr;            // "软件版本"
  QAction* updateAction = nullptr;           // "检测更新"
  QAction* websiteAction = nullptr;          // "访问网站"
  QWidget* rightEnd = nullptr;               // the corner widget holding the two below
  QLabel* otherSoftwareLabel = nullptr;      // "其他软件", a disabled label
  QToolButton* farmButton = nullptr;         // "QQ农牧Vandri"
};

MainMenu BuildMainMenu(QMenuBar* bar);

}  // namespace vandri::app
