// The desktop's file dialog and the widgets application it needs, in the module so that a run
// without a desktop window never loads the widgets library.
#include <QtWidgets/QApplication>
#include <QDir>
#include <QtWidgets/QFileDialog>
#include <QPointer>
#include <QStandardPaths>
#include <QStringList>

#include "media/machine/QtDevices.h"

namespace media {

namespace {

// The usual film files, as cameras and phones name them (upper case too: the dialog tells cases apart).
QString filmFilter() {
  static const char* const kTypes[] = {"mp4", "m4v", "mov", "avi", "mkv", "3gp", "3g2", "webm",
                                       "wmv", "flv", "mpg", "mpeg", "ts", "mts", "m2ts"};
  QStringList patterns;
  for (const char* type : kTypes) {
    patterns << QStringLiteral("*.") + QString::fromLatin1(type);
    patterns << QStringLiteral("*.") + QString::fromLatin1(type).toUpper();
  }
  return QStringLiteral("视频 (") + patterns.join(QLatin1Char(' ')) + QStringLiteral(")");
}

}  // namespace

void qtWidgetsApplication(int* argc, char** argv) {
  if (QCoreApplication::instance()) return;
  static QApplication* application = new QApplication(*argc, argv);  // lives as long as the process
  (void)application;
}

PictureDialog qtPictureDialog() {
  return [](const std::string& title, bool multiple, bool videos,
            std::function<void(std::vector<std::filesystem::path>)> done) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
      done({});
      return std::function<void()>();
    }
    QString folder =
        QStandardPaths::writableLocation(videos ? QStandardPaths::MoviesLocation : QStandardPaths::PicturesLocation);
    if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::homePath();
    // Not modal in the blocking sense: the app's main loop keeps running while it is open.
    auto* dialog = new QFileDialog(nullptr, QString::fromStdString(title), folder,
                                   videos ? filmFilter() : QStringLiteral("图片 (*.png *.jpg *.jpeg *.gif *.bmp *.webp)"));
    dialog->setFileMode(multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    const QMetaObject::Connection answering =
        QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, done](int result) {
          std::vector<std::filesystem::path> files;
          if (result == QDialog::Accepted)
            for (const QString& file : dialog->selectedFiles()) files.emplace_back(file.toStdString());
          done(std::move(files));
        });
    dialog->open();
    // Closed unanswered: the dialog goes (deleted as it closes) without calling `done`.
    return std::function<void()>([open = QPointer<QFileDialog>(dialog), answering] {
      QObject::disconnect(answering);
      if (open) open->reject();
    });
  };
}

}  // namespace media
