#include "app/main/CardButtons.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <charconv>
#include <string>

#include "app/dialogs/MessageBoxes.h"

namespace vandri::app {

int Chances(const QString& text) {
  const std::string digits = text.toStdString();
  int value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return error == std::errc() && end == digits.data() + digits.size() ? value : 0;
}

void ConnectCardButtons(QWidget* window, const CardPages& pages, const MainMenu& menu,
                        CommandPoster post) {
  const auto sends = [&](QPushButton* button, auto command) {
    QObject::connect(button, &QPushButton::clicked, window, [post, command] {
      if (post) post(command);
    });
  };
  sends(pages.SpeedButton1, commands::StoreTicked{});
  sends(pages.SpeedButton2, commands::TakeTicked{});
  sends(pages.Button5, commands::Refresh{});
  QObject::connect(pages.player.SpeedButton8, &QPushButton::clicked, window,
                   [post, chances = pages.player.UserRandChance] {
                     if (post && Chances(chances->text()) > 0) post(commands::Draw{});
                   });
  QObject::connect(pages.Button2, &QPushButton::clicked, menu.MenuCardSet, &QAction::trigger);
  QObject::connect(pages.Button3, &QPushButton::clicked, menu.MenuCardNum, &QAction::trigger);
  for (QPushButton* later :
       {pages.Button1, pages.Button4, pages.Button6, pages.Button8, pages.Button7, pages.Button9}) {
    QObject::connect(later, &QPushButton::clicked, window,
                     [window] { OpenMessage(window, kCaptionFriendly, "1.0.1版本中实现。"); });
  }
}

}  // namespace vandri::app
