/*
 * Lets the user check and change how a CSV file is split and converted, next to a grid of its
 * first rows. The constructor reads the start of the file once, and that sample serves detection,
 * the list of columns and each preview. options_ holds the current choices, starting from the
 * detected ones. Control handlers change it and Refresh loads a new workbook from it; where one
 * choice affects other controls, ShowOptions first copies it back into them. While ShowOptions
 * writes, showing_ makes the handlers ignore the signals this raises.
 */
#include "app/formats/CsvPreviewDialog.h"

#include "app/workbook/GridModel.h"
#include "formats/CsvReader.h"
#include "support/RecordingMessages.h"
#include "workbook/Workbook.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>
#include <iterator>

namespace tavo::app {

namespace {
// Pairs a combo box text with the character it selects. A delimiter of 0 marks the entry whose
// character comes from the text field beside the box.
struct DelimiterRow {
    const char* name;
    char delimiter;
};
// The order is the order of the combo box items, so an index serves both. "Other:" must stay last
// at index 3, because the code tests for that number and loops over the three entries before it.
constexpr DelimiterRow kDelimiters[] = {
    {"Comma ( , )", ','}, {"Semicolon ( ; )", ';'}, {"Tab", '\t'}, {"Other:", 0}};
struct ThousandsRow {
    const char* name;
    char mark;
};
// Item order matches the combo box here too. A mark of 0 means no grouping, and as the first entry
// it is also what ShowOptions falls back to for a mark not in the table.
constexpr ThousandsRow kThousands[] = {{"none", 0},
                                       {"Comma (1,000.50)", ','},
                                       {"Point (1.000,50)", '.'},
                                       {"Blank (1 000,50)", ' '},
                                       {"Apostrophe (1'000.50)", '\''}};
// Position in this array is the index in the date form box, in both directions: ShowOptions
// searches it and DateChosen indexes it. A new format needs an entry here, a text in FormatText
// and a larger loop bound in ShowOptions.
constexpr CsvDateFormat kFormats[] = {CsvDateFormat::None, CsvDateFormat::Iso,
                                      CsvDateFormat::DayMonthYear, CsvDateFormat::MonthDayYear};
const char* FormatText(CsvDateFormat f) {
    switch (f) {
    case CsvDateFormat::None:
        return "as written (no conversion)";
    case CsvDateFormat::Iso:
        return "2024-01-31 (ISO), optional time";
    case CsvDateFormat::DayMonthYear:
        return "31.01.2024, optional time";
    case CsvDateFormat::MonthDayYear:
        return "01/31/2024, optional time";
    }
    // Reached only by a value outside the cases above.
    return "";
}
} // namespace

CsvPreviewDialog::CsvPreviewDialog(const std::filesystem::path& path, const CsvOptions& detected,
                                   QWidget* parent)
    : QDialog(parent), options_(detected) {
    setObjectName("csvPreview");
    setWindowTitle("Import CSV - " + CellToQString(path.filename().string()));
    ReadFileStart(path, kCsvSampleBytes, sample_, &complete_);
    if (!complete_) {
        // Only whole lines of the sample are shown.
        const std::size_t nl = sample_.find_last_of('\n');
        // Cuts a partial last line, so that a half-read record is not taken for a whole one. A
        // sample of "a,b\n1,2\n3" has its last line break at 7 and keeps 8 characters. With no
        // line break at all, nothing is kept.
        sample_.resize(nl == std::string::npos ? 0 : nl + 1);
    }

    auto* outer = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    outer->addLayout(form);

    auto* delimiterRow = new QHBoxLayout;
    delimiter_ = new QComboBox(this);
    delimiter_->setObjectName("delimiter");
    delimiter_->setAccessibleName("Separator");
    for (const DelimiterRow& d : kDelimiters)
        delimiter_->addItem(d.name);
    other_ = new QLineEdit(this);
    other_->setObjectName("otherDelimiter");
    other_->setAccessibleName("Other separator");
    // options_ stores the separator as a single char, so one character is all the field may hold.
    other_->setMaxLength(1);
    other_->setMaximumWidth(fontMetrics().horizontalAdvance("MM") + 16);
    delimiterRow->addWidget(delimiter_);
    delimiterRow->addWidget(other_);
    delimiterRow->addStretch();
    auto* delimiterLabel = new QLabel("&Separator:", this);
    delimiterLabel->setBuddy(delimiter_);
    form->addRow(delimiterLabel, delimiterRow);

    auto* markRow = new QHBoxLayout;
    point_ = new QRadioButton("&Point (1.5)", this);
    point_->setObjectName("decimalPoint");
    comma_ = new QRadioButton("&Comma (1,5)", this);
    comma_->setObjectName("decimalComma");
    auto* marks = new QButtonGroup(this);
    marks->addButton(point_);
    marks->addButton(comma_);
    markRow->addWidget(point_);
    markRow->addWidget(comma_);
    markRow->addStretch();
    auto* markLabel = new QLabel("Decimal mark:", this);
    markLabel->setBuddy(point_);
    form->addRow(markLabel, markRow);

    thousands_ = new QComboBox(this);
    thousands_->setObjectName("thousands");
    thousands_->setAccessibleName("Thousands separator");
    for (const ThousandsRow& t : kThousands)
        thousands_->addItem(t.name);
    form->addRow("&Thousands separator:", thousands_);

    missing_ = new QLineEdit(this);
    missing_->setObjectName("missingValues");
    missing_->setAccessibleName("Missing values");
    missing_->setToolTip("Fields that hold one of these texts (separated by commas) are missing "
                         "values, as empty fields are.");
    form->addRow("&Missing values:", missing_);

    header_ = new QCheckBox("The first row holds the column &labels", this);
    header_->setObjectName("header");
    form->addRow(QString(), header_);

    dateColumn_ = new QComboBox(this);
    dateColumn_->setObjectName("dateColumn");
    dateColumn_->setAccessibleName("Date column");
    form->addRow("&Date column:", dateColumn_);
    dateFormat_ = new QComboBox(this);
    dateFormat_->setObjectName("dateFormat");
    dateFormat_->setAccessibleName("Date form");
    for (CsvDateFormat f : kFormats)
        dateFormat_->addItem(FormatText(f));
    form->addRow("Date &form:", dateFormat_);

    table_ = new QTableView(this);
    table_->setObjectName("previewTable");
    table_->setAccessibleName("The first rows as the workbook will show them");
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setWordWrap(false);
    table_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    outer->addWidget(table_, 1);

    warning_ = new QLabel(this);
    warning_->setObjectName("warning");
    warning_->setWordWrap(true);
    warning_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    outer->addWidget(warning_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText("&Open");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    outer->addWidget(buttons);

    connect(delimiter_, &QComboBox::currentIndexChanged, this, [this] { DelimiterChosen(); });
    // textEdited reports typing but not setText, so ShowOptions filling this field does not come
    // back here. The direct call is needed because typing with "Other:" already selected changes
    // no index and raises no signal from the box.
    connect(other_, &QLineEdit::textEdited, this, [this] {
        if (delimiter_->currentIndex() != 3) delimiter_->setCurrentIndex(3);
        DelimiterChosen();
    });
    // The two buttons exclude each other, so a click on either one toggles comma_ and this one
    // connection covers both. With 1,000.50 in force, choosing the decimal comma turns the
    // thousands mark from ',' into '.', giving 1.000,50.
    connect(comma_, &QRadioButton::toggled, this, [this](bool on) {
        if (showing_) return;
        options_.decimalComma = on;
        // The thousands separator is never the decimal mark.
        if (options_.thousands == (on ? ',' : '.')) options_.thousands = on ? '.' : ',';
        ShowOptions();
        Refresh();
    });
    connect(header_, &QCheckBox::toggled, this, [this](bool on) {
        if (showing_) return;
        options_.header = on;
        // The date column's labels follow the header choice.
        ShowOptions();
        Refresh();
    });
    connect(thousands_, &QComboBox::currentIndexChanged, this, [this] { ThousandsChosen(); });
    connect(missing_, &QLineEdit::editingFinished, this, [this] { MissingChosen(); });
    connect(dateColumn_, &QComboBox::currentIndexChanged, this, [this] { DateChosen(); });
    connect(dateFormat_, &QComboBox::currentIndexChanged, this, [this] { DateChosen(); });

    resize(760, 560);
    // The controls are filled after the connections exist, so it is showing_ that keeps this first
    // filling from running the handlers.
    ShowOptions();
    Refresh();
}

// The model has no parent and is deleted by hand. The table can still be used here, since child
// widgets are destroyed by the base class after this body and after the members.
CsvPreviewDialog::~CsvPreviewDialog() {
    // The view's model detaches from the grid before the workbook goes.
    table_->setModel(nullptr);
    delete model_;
}

QString CsvPreviewDialog::Warning() const {
    return warning_->text();
}

// Writes options_ into the controls without changing options_. It must not be left early while
// showing_ is true, or the handlers would stay deaf to the user.
void CsvPreviewDialog::ShowOptions() {
    showing_ = true;
    // Starts at "Other:", so a separator that matches none of the first three, such as '|',
    // selects it and appears in the text field.
    int d = 3;
    for (int i = 0; i < 3; ++i)
        if (kDelimiters[i].delimiter == options_.delimiter) d = i;
    delimiter_->setCurrentIndex(d);
    other_->setEnabled(d == 3);
    other_->setText(d == 3 ? QString(QChar::fromLatin1(options_.delimiter)) : QString());
    (options_.decimalComma ? comma_ : point_)->setChecked(true);
    int t = 0;
    for (int i = 0; i < static_cast<int>(std::size(kThousands)); ++i)
        if (kThousands[i].mark == options_.thousands) t = i;
    thousands_->setCurrentIndex(t);
    missing_->setText(CellToQString(CsvNaValuesText(options_.naValues)));
    header_->setChecked(options_.header);
    // The columns by their labels (or letter names) as the first record has them.
    CsvOptions plain = options_;
    // With date conversion and the time column off, the listed columns are those of the file
    // itself, and their positions match dateColumn.
    plain.dateFormat = CsvDateFormat::None;
    plain.dateColumn = -1;
    plain.timeColumn = false;
    Workbook first;
    first.InitialUpdate(nullptr);
    RecordingMessages quiet;
    ReadCsvBytes(first, sample_, plain, LoadRequest{}, quiet, 1);
    dateColumn_->clear();
    dateColumn_->addItem("none");
    // Grid columns count from 1 here and row 0 holds the labels. The limit of 256 bounds the list
    // for very wide files.
    for (std::int32_t c = 1; c <= first.lastUsedColumn && c <= 256; ++c)
        dateColumn_->addItem(QString("%1: %2")
                                 .arg(CellToQString(ColumnLetters(c)))
                                 .arg(CellToQString(first.data.Cell(0, c))));
    // Item 0 is "none", so the zero-based dateColumn is shifted by one: 0 selects item 1 and 255
    // selects item 256. A negative value or one past the list's limit shows as "none".
    dateColumn_->setCurrentIndex(
        options_.dateColumn >= 0 && options_.dateColumn < 256 ? options_.dateColumn + 1 : 0);
    int f = 0;
    for (int i = 0; i < 4; ++i)
        if (kFormats[i] == options_.dateFormat) f = i;
    dateFormat_->setCurrentIndex(f);
    dateFormat_->setEnabled(options_.dateColumn >= 0);
    showing_ = false;
}

// Replaces options_ as a whole, so earlier choices for the other settings give way to what
// detection finds with the new separator. ShowOptions must then bring the controls in line.
void CsvPreviewDialog::DelimiterChosen() {
    if (showing_) return;
    const int i = delimiter_->currentIndex();
    char d = i >= 0 && i < 3 ? kDelimiters[i].delimiter : 0;
    if (i == 3) {
        const QString t = other_->text();
        // A separator must be one ASCII character, and not a quote or line break, which CSV uses
        // for quoting and for ending records. Otherwise options_ and the preview stay as they were
        // and the field gets the focus, as when "Other:" is picked while the field is empty.
        if (t.size() != 1 || t[0].unicode() >= 0x80 || t[0] == '"' || t[0] == '\n' ||
            t[0] == '\r') {
            other_->setEnabled(true);
            other_->setFocus();
            return;
        }
        d = static_cast<char>(t[0].unicode());
    }
    // Another separator changes what the fields are: the rest is detected anew.
    CsvChoice fixed;
    fixed.delimiter = d;
    options_ = DetectCsvOptions(sample_, complete_, fixed);
    ShowOptions();
    Refresh();
}

void CsvPreviewDialog::ThousandsChosen() {
    if (showing_) return;
    const int i = thousands_->currentIndex();
    const char mark =
        i >= 0 && i < static_cast<int>(std::size(kThousands)) ? kThousands[i].mark : 0;
    // The decimal mark cannot group digits.
    if (mark != 0 && mark == (options_.decimalComma ? ',' : '.')) {
        // Puts the box back to the mark still in options_. With a decimal comma, picking "Comma
        // (1,000.50)" is undone this way.
        ShowOptions();
        return;
    }
    options_.thousands = mark;
    Refresh();
}

void CsvPreviewDialog::MissingChosen() {
    if (showing_) return;
    std::vector<std::string> values = CsvNaValuesFromText(QStringToCell(missing_->text()));
    // editingFinished can come from merely leaving the field, so an unchanged list does not cost a
    // new preview.
    if (values == options_.naValues) return;
    options_.naValues = std::move(values);
    Refresh();
}

void CsvPreviewDialog::DateChosen() {
    if (showing_) return;
    // Undoes the shift for "none": item 0 gives -1, which means no date column, and item 2 gives
    // 1, the second column of the file.
    const int column = dateColumn_->currentIndex() - 1;
    const CsvDateFormat format = kFormats[std::max(0, dateFormat_->currentIndex())];
    options_.dateColumn = column;
    options_.dateFormat = column >= 0 ? format : CsvDateFormat::None;
    // A time of day in the column gets a column of its own.
    options_.timeColumn = false;
    if (column >= 0 && format != CsvDateFormat::None) {
        // Reads the sample again with conversion off, so that the cells hold the text as written
        // for ParseCsvDate to examine.
        Workbook probe;
        probe.InitialUpdate(nullptr);
        RecordingMessages quiet;
        CsvOptions plain = options_;
        plain.dateFormat = CsvDateFormat::None;
        plain.dateColumn = -1;
        plain.timeColumn = false;
        ReadCsvBytes(probe, sample_, plain, LoadRequest{}, quiet, kPreviewRows);
        for (std::int32_t r = 1; r < probe.data.Rows(); ++r) {
            // Row 0 is skipped as it holds the labels, and column + 1 is the grid's number for the
            // zero-based column. A single value with a time is enough to ask for the extra column;
            // values that do not parse are passed over.
            const auto d = ParseCsvDate(probe.data.Cell(r, column + 1), format);
            if (d && d->hasTime) options_.timeColumn = true;
        }
    }
    dateFormat_->setEnabled(column >= 0);
    Refresh();
}

// Rebuilds the preview from sample_ and options_. The order matters: the view lets go of the
// model, the model is deleted, and only then is the workbook it refers to replaced.
void CsvPreviewDialog::Refresh() {
    table_->setModel(nullptr);
    delete model_;
    model_ = nullptr;
    preview_ = std::make_unique<Workbook>();
    preview_->fileType = kFileCsv;
    RecordingMessages messages;
    preview_->InitialUpdate([&](Workbook& wb) {
        return ReadCsvBytes(wb, sample_, options_, LoadRequest{}, messages, kPreviewRows);
    });
    model_ = new GridModel(preview_->data, true);
    table_->setModel(model_);
    const auto texts = messages.Texts();
    // Shows just the first message of the load, and hides the label when there is none.
    warning_->setText(texts.empty() ? QString() : CellToQString(texts.front()));
    warning_->setVisible(!texts.empty());
}

} // namespace tavo::app
