#pragma once

#include <QObject>

#include "core/update/UpdateManifest.h"

class QWidget;

namespace vandri::app {

struct AppContext;

// The menu entry "QQ农牧Vandri": the sibling product's manifest, the question whether to
// download it, and the download into the data folder's downloads. The program goes on in every
// case.
class FarmOffer : public QObject {
  Q_OBJECT
 public:
  FarmOffer(AppContext& context, QWidget* window);

  void Offer();
  bool IsBusy() const { return busy_; }

 signals:
  // The offer has ended, whatever its outcome (for tests and the menu entry's state).
  void Ended();

 private:
  void OnManifest(const FarmManifest& manifest);
  void Download(const FarmManifest& manifest);
  void End(const QString& caption, const QString& text, const QString& more = {});

  AppContext& context_;
  QWidget* window_;
  bool busy_ = false;
};

}  // namespace vandri::app
