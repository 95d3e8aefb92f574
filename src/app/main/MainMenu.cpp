/*
 * Builds the main menu bar's three menus and a corner widget at the right end, and returns a
 * pointer to every entry so the window can connect them. Here the actions only get their text and
 * object names; nothing is connected. Whether the corner widget shows is left to the caller.
 */
#include "app/main/MainMenu.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

namespace vandri::app {

MainMenu BuildMainMenu(QMenuBar* bar) {
  MainMenu menu;
  // The program menu: signing in, adding an account and signing out, then closing after a
  // separator.
  QMenu* program = bar->addMenu("QQVandri");
  menu.loginAction = program->addAction("用户登录");
  // Object names let each action be looked up by name.
  menu.loginAction->setObjectName("LoginAction");
  menu.addAccountAction = program->addAction("添加帐号");
  menu.addAccountAction->setObjectName("AddAccountAction");
  menu.signOutAction = program->addAction("退出帐号");
  menu.signOutAction->setObjectName("SignOutAction");
  program->addSeparator();
  menu.closeAction = program->addAction("关闭软件");
  menu.closeAction->setObjectName("CloseAction");

  QMenu* settings = bar->addMenu("软件设置");
  menu.generalSettingsAction = settings->addAction("Vandri设置");
  menu.generalSettingsAction->setObjectName("GeneralSettingsAction");
  menu.cardSetAction = settings->addAction("魔卡设置");
  menu.cardSetAction->setObjectName("CardSetAction");
  menu.cardNumbersAction = settings->addAction("魔卡数控");
  menu.cardNumbersAction->setObjectName("CardNumbersAction");
  menu.remoteAction = settings->addAction("远程提醒");
  menu.remoteAction->setObjectName("RemoteAction");

  QMenu* help = bar->addMenu("帮助中心");
  menu.aboutAction = help->addAction("软件版本");
  menu.aboutAction->setObjectName("AboutAction");
  menu.updateAction = help->addAction("检测更新");
  menu.updateAction->setObjectName("UpdateAction");
  menu.websiteAction = help->addAction("访问网站");
  menu.websiteAction->setObjectName("WebsiteAction");

  // The corner widget is parented to the bar, then installed at its top-right corner beside the
  // menus.
  menu.rightEnd = new QWidget(bar);
  menu.rightEnd->setObjectName("MenuRightEnd");
  menu.otherSoftwareLabel = new QLabel("其他软件");
  menu.otherSoftwareLabel->setObjectName("OtherSoftwareLabel");
  // Disabled, so the label is drawn greyed next to the button it introduces.
  menu.otherSoftwareLabel->setEnabled(false);
  menu.farmButton = new QToolButton;
  menu.farmButton->setObjectName("FarmButton");
  menu.farmButton->setText("QQ农牧Vandri");
  // Auto-raise draws the button flat until the pointer is over it.
  menu.farmButton->setAutoRaise(true);
  auto* layout = new QHBoxLayout(menu.rightEnd);
  layout->setContentsMargins(0, 0, 6, 0);
  layout->setSpacing(10);
  layout->addWidget(menu.otherSoftwareLabel);
  layout->addWidget(menu.farmButton);
  bar->setCornerWidget(menu.rightEnd, Qt::TopRightCorner);
  return menu;
}

}  // namespace vandri::app
