#include "ui/unit1.h"

#include <QFile>
#include <QIcon>
#include <QPalette>
#include <exception>
#include <string_view>

#include "conversion/convert_folder.h"
#include "conversion/platform/file_system.h"
#include "ui/converter_application.h"
#include "ui/form_font.h"
#include "ui/log_box.h"

// The generated form names its parameter after the form, as the global is named.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
#include "ui_Unit1.h"
#pragma GCC diagnostic pop

TForm1* Form1 = nullptr;

namespace {

// Field texts travel to the conversion as bytes in the file-name encoding.
QByteArray ToBytes(const QString& text) { return QFile::encodeName(text); }

QString FromBytes(std::string_view bytes) {
  return QFile::decodeName(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

std::string_view View(const QByteArray& bytes) {
  return std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent), form_(std::make_unique<Ui::TForm1>()) {
  form_->setupUi(this);
  move(192, 107);  // the designed place of the window's frame on the screen
  Button1 = form_->Button1;
  Edit1 = form_->Edit1;
  Memo1 = form_->Memo1;
  Label1 = form_->Label1;
  Label2 = form_->Label2;
  Edit2 = form_->Edit2;

  // The description is written with '/'; the platform may join paths with another byte.
  Edit1->setText(Edit1->text().replace(u'/', QChar(varnolux::SystemFileSystem().Separator())));

  setFont(varnolux::ui::FormFont());
  setWindowIcon(QIcon(QStringLiteral(":/varnolux/varnolux-converter.png")));
  form_->ClientContents->setBackgroundRole(QPalette::Button);
  form_->ClientContents->setAutoFillBackground(true);

  // Labels are as wide as their caption in the font at hand.
  Label1->adjustSize();
  Label2->adjustSize();
  // The client area scrolls once the window is smaller than the controls.
  QRect covered;
  for (const QWidget* control : form_->ClientContents->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    covered |= control->geometry();
  form_->ClientContents->setMinimumSize(covered.right() + 1, covered.bottom() + 1);

  connect(Button1, &QPushButton::clicked, this,
          [this] { varnolux::ui::RunHandler([this] { Button1Click(); }); });
  Button1->setFocus();
}

TForm1::~TForm1() = default;

void TForm1::Button1Click() {
  const QByteArray folderText = ToBytes(Edit1->text());
  const QByteArray destinationName = ToBytes(Edit2->text());
  varnolux::ConvertFolder(
      View(folderText), View(destinationName),
      [this](std::string_view line) {
        try {
          varnolux::ui::AppendLogLine(*Memo1, FromBytes(line));
        } catch (const std::exception&) {
          // A log box that takes no more text does not end the run.
        }
      },
      [this](std::string_view text) { Edit1->setText(FromBytes(text)); });
}
