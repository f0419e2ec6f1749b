#include "ui/unit1.h"

#include <QFile>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "ui/convert_action.h"
#include "ui/converter_application.h"
#include "ui/form_font.h"
#include "ui/form_rules.h"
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

// The controls a run reads and writes, as this window has them.
class FormControls final : public varnolux::ui::ConvertForm {
 public:
  explicit FormControls(TForm1& form) : form_(form) {}

  std::string FolderText() override { return ToBytes(form_.Edit1->text()).toStdString(); }
  std::string DestinationName() override { return ToBytes(form_.Edit2->text()).toStdString(); }
  void ShowFolderText(std::string_view text) override { form_.Edit1->setText(FromBytes(text)); }
  std::string_view LogLineBreak() const override { return varnolux::ui::kLogLineBreak; }
  // The box holds its text as UTF-8.
  std::string LogLine(std::string_view name) override { return FromBytes(name).toStdString(); }
  void AppendLogLines(varnolux::ui::PendingLog& pending) override {
    varnolux::ui::AppendPendingLines(*form_.Memo1, pending);
  }

 private:
  TForm1& form_;
};

}  // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent), form_(std::make_unique<Ui::TForm1>()) {
  using varnolux::ui::ControlKind;
  form_->setupUi(this);
  Button1 = form_->Button1;
  Edit1 = form_->Edit1;
  Memo1 = form_->Memo1;
  Label1 = form_->Label1;
  Label2 = form_->Label2;
  Edit2 = form_->Edit2;

  setWindowTitle(FromBytes(varnolux::ui::kForm.caption));
  setFont(varnolux::ui::FormFont(logicalDpiY()));
  const int textHeight = varnolux::ui::TextHeight(font());
  const char separator = varnolux::SystemFileSystem().Separator();
  for (const varnolux::ui::ControlEntry& entry : varnolux::ui::kControls) {
    auto* control =
        form_->ClientContents->findChild<QWidget*>(FromBytes(entry.name), Qt::FindDirectChildrenOnly);
    const varnolux::ui::FormRect rect = varnolux::ui::ScaledToText(entry.rect, textHeight);
    control->setGeometry(rect.left, rect.top, rect.width, rect.height);
    const QString text = FromBytes(varnolux::ui::DefaultText(entry, separator));
    switch (entry.kind) {
      case ControlKind::kLabel:
        static_cast<QLabel*>(control)->setText(text);
        static_cast<QLabel*>(control)->adjustSize();  // as wide as its caption in the font at hand
        break;
      case ControlKind::kEdit:
        static_cast<QLineEdit*>(control)->setText(text);
        break;
      case ControlKind::kButton:
        static_cast<QPushButton*>(control)->setText(text);
        break;
      case ControlKind::kMemo:
        static_cast<QPlainTextEdit*>(control)->setPlainText(text);
        break;
    }
  }
  // What a screen reader says for each control: a field its label's caption,
  // which the label's buddy also makes its shortcut's target.
  for (const varnolux::ui::ControlEntry& entry : varnolux::ui::kControls) {
    auto* control = findChild<QWidget*>(FromBytes(entry.name));
    control->setAccessibleName(FromBytes(varnolux::ui::AccessibleName(entry)));
    if (const varnolux::ui::ControlEntry* label = varnolux::ui::LabelOf(entry))
      findChild<QLabel*>(FromBytes(label->name))->setBuddy(control);
  }
  const std::vector<varnolux::ui::ControlEntry> tabOrder = varnolux::ui::TabOrder();
  for (std::size_t i = 1; i < tabOrder.size(); ++i)
    setTabOrder(findChild<QWidget*>(FromBytes(tabOrder[i - 1].name)),
                findChild<QWidget*>(FromBytes(tabOrder[i].name)));

  // Qt sizes the client area; it gets what the designed outer size leaves inside the design's frame.
  const varnolux::ui::FormRect client =
      varnolux::ui::ScaledToText(varnolux::ui::DesignedClientRect(), textHeight);
  // The frame's place on the screen, moved onto its available area where the
  // window would not fit there (a large scale).
  const varnolux::ui::FormRect frame = varnolux::ui::ScaledToText(
      {0, 0, varnolux::ui::kDesignFrameWidth, varnolux::ui::kDesignFrameHeight}, textHeight);
  const QRect available = screen()->availableGeometry();
  const varnolux::ui::FormRect placed =
      varnolux::ui::OnScreen({varnolux::ui::kForm.outer.left, varnolux::ui::kForm.outer.top,
                              client.width + frame.width, client.height + frame.height},
                             {available.x(), available.y(), available.width(), available.height()});
  resize(placed.width - frame.width, placed.height - frame.height);
  move(placed.left, placed.top);

  // Every size of the icon, of which the system takes the one its scale asks for.
  QIcon icon(QStringLiteral(":/varnolux/varnolux-converter.png"));
  for (const int size : {16, 24, 48, 64, 128, 256})
    icon.addFile(QStringLiteral(":/varnolux/icons/hicolor/%1x%1/apps/varnolux-converter.png").arg(size));
  setWindowIcon(icon);
  form_->ClientContents->setBackgroundRole(QPalette::Button);
  form_->ClientContents->setAutoFillBackground(true);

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
  FormControls controls(*this);
  varnolux::ui::RunConversion(controls, fileSystem);
}
