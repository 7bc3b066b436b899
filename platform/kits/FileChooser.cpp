#include "kits/FileChooser.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

#include "sys/DispatchQueue.h"

namespace kits {

FileChooser pictureFileDialog() {
  return [](const FileChoice& choice, std::function<void(std::vector<std::filesystem::path>)> done) {
    auto answer = [done](std::vector<std::filesystem::path> files) {
      sys::mainQueue().async([done, files = std::move(files)] {
        if (done) done(files);
      });
    };
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
      answer({});
      return;
    }
    QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::homePath();
    // Not modal in the blocking sense: the app's main loop keeps running while it is open.
    auto* dialog = new QFileDialog(nullptr, QString::fromStdString(choice.title), folder,
                                   QStringLiteral("图片 (*.png *.jpg *.jpeg *.gif *.bmp *.webp)"));
    dialog->setFileMode(choice.multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, answer](int result) {
      std::vector<std::filesystem::path> files;
      if (result == QDialog::Accepted)
        for (const QString& file : dialog->selectedFiles()) files.emplace_back(file.toStdString());
      answer(std::move(files));
    });
    dialog->open();
  };
}

}  // namespace kits
