#include "app/main/MainMenu.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

namespace vandri::app {

MainMenu BuildMainMenu(QMenuBar* bar) {
  MainMenu menu;
  QMenu* program = bar->addMenu("QQVandri");
  menu.UserLogin = program->addAction("用户登录");
  program->addSeparator();
  menu.CloseSystem = program->addAction("关闭软件");

  QMenu* settings = bar->addMenu("软件设置");
  menu.VdSet = settings->addAction("Vandri设置");
  menu.MenuCardSet = settings->addAction("魔卡设置");
  menu.MenuCardNum = settings->addAction("魔卡数控");
  menu.RemoteSet = settings->addAction("远程提醒");

  QMenu* help = bar->addMenu("帮助中心");
  menu.SoftVersion = help->addAction("软件版本");
  menu.SoftUpdate = help->addAction("检测更新");
  menu.SoftWeb = help->addAction("访问网站");

  menu.rightEnd = new QWidget(bar);
  menu.rightEnd->setObjectName("MenuRightEnd");
  menu.OtherSoft = new QLabel("其他软件");
  menu.OtherSoft->setObjectName("OtherSoft");
  menu.OtherSoft->setEnabled(false);
  menu.FarmSoft = new QToolButton;
  menu.FarmSoft->setObjectName("FarmSoft");
  menu.FarmSoft->setText("QQ农牧Vandri");
  menu.FarmSoft->setAutoRaise(true);
  auto* layout = new QHBoxLayout(menu.rightEnd);
  layout->setContentsMargins(0, 0, 6, 0);
  layout->setSpacing(10);
  layout->addWidget(menu.OtherSoft);
  layout->addWidget(menu.FarmSoft);
  bar->setCornerWidget(menu.rightEnd, Qt::TopRightCorner);
  return menu;
}

}  // namespace vandri::app
