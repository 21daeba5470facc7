#include "Pod.h"

#include "TamselResources.h"
#include "pod2.h"

#include "mountlist/Save.h"
#include "ui/Application.h"
#include "ui/Label.h"
#include "ui/MessageDialog.h"
#include "ui/Picture.h"
#include "ui/StringGrid.h"

int Loaded = 0;
TForm1* Form1 = nullptr;

namespace {

constexpr ui::Colour Aqua{0, 255, 255};
// The table's: teal header cells lined in black, silver data cells lined in
// grey.
constexpr ui::StringGrid::Colours MountsColours{
    .header = {0, 128, 128}, .headerLine = {0, 0, 0}, .data = {192, 192, 192}, .dataLine = {128, 128, 128}};
constexpr int LabelPixelHeight = 19;
constexpr int TablePixelHeight = 12;

// The design's face at a character height, with the bundled stand-in for it.
ui::Font designFont(int pixelHeight, ui::FontWeight weight)
{
    return {DesignFontFamily, pixelHeight, weight, loadBundledFonts().standInFor(pixelHeight)};
}

ui::Label* makeLabel(ui::Form& form, ui::Rect place, ui::Label::Alignment alignment, ui::FontWeight weight,
                     std::string text)
{
    auto& label = form.add<ui::Label>();
    label.setGeometry(place);
    label.setAlignment(alignment);
    label.setColour(Aqua);
    label.setFont(designFont(LabelPixelHeight, weight));
    label.setText(std::move(text));
    return &label;
}

} // namespace

TForm1::TForm1(ui::Application& application, mountlist::FileSystem& fileSystem)
    : Form(application, ui::Size{ClientWidth, ClientHeight}, Visibility::Shown)
    , m_fileSystem(fileSystem)
{
    Form1 = this;
    setCaption(PodTexts::Caption);
    using Alignment = ui::Label::Alignment;
    using Weight = ui::FontWeight;

    Image1 = &add<ui::Picture>();
    Image1->setGeometry({-8, 0, 419, 321});
    Image1->setPicture(TamselPictures::MainBackground);
    Image1->setScaling(ui::Picture::Scaling::Stretched);

    Label1 = makeLabel(*this, {8, 13, 180, 24}, Alignment::Left, Weight::Regular, PodTexts::MountedLabel);
    Label2 = makeLabel(*this, {227, 13, 10, 24}, Alignment::Right, Weight::Regular, "0");

    Image3 = &add<ui::Picture>();
    Image3->setGeometry({360, 8, 17, 17});
    Image3->setPicture(TamselPictures::InfoGlyph);
    Image3->setTransparency(ui::Picture::Transparency::KeyColour);
    Image3->clicked().add([this](ui::Picture& sender, ui::Point) { Image3Click(&sender); });
    Image3->setAccessibleRole(ui::AccessibleRole::PushButton);
    Image3->setAccessibleName(PodTexts::InformationButton);

    Image2 = &add<ui::Picture>();
    Image2->setGeometry({309, 226, 73, 73});
    Image2->setPicture(TamselPictures::SaveButton);
    Image2->setTransparency(ui::Picture::Transparency::KeyColour);
    Image2->clicked().add([this](ui::Picture& sender, ui::Point) { Image2Click(&sender); });
    Image2->setAccessibleRole(ui::AccessibleRole::PushButton);
    Image2->setAccessibleName(PodTexts::OkButton);
    Image2->hide();

    Label6 = makeLabel(*this, {227, 216, 10, 24}, Alignment::Right, Weight::Regular, "0");
    Label7 = makeLabel(*this, {8, 216, 185, 24}, Alignment::Left, Weight::Regular, PodTexts::AvailableLabel);
    // The bold credit line, the fifth label: it carries the author's name, as
    // the information window's picture does, at the window's lower left.
    Label3 = makeLabel(*this, {8, 282, 120, 24}, Alignment::Left, Weight::Bold, PodTexts::Credit);
    // A count alone means nothing to a reader: its caption labels it.
    Label2->setAccessibleLabel(Label1);
    Label6->setAccessibleLabel(Label7);

    Mounts = &add<ui::StringGrid>();
    Mounts->setGeometry({8, 33, 369, 180});
    // The table's layout: column widths, row height and the inner area within
    // its 2-pixel border.
    Mounts->setColumnWidths({57, 207, 98, 64});
    Mounts->setRowHeight(15);
    Mounts->setInnerSize({365, 176});
    Mounts->setFont(designFont(TablePixelHeight, ui::FontWeight::Regular));
    Mounts->setColours(MountsColours);
    Mounts->setCellProvider([this](int row, int column) { return cellText(row, column); });
    Mounts->doubleClicked().add([this](ui::StringGrid& sender) { MountsDblClick(&sender); });
    // What the double-click does to a row, in a reader's words.
    Mounts->setAccessibleRowAction(ui::AccessibleAction::Toggle);

    activated().add([this](ui::Form& sender) { FormActivate(&sender); });
}

TForm1::~TForm1()
{
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::FormActivate(ui::Form*)
{
    Mounts->setCell(0, 0, PodTexts::HeaderMounted);
    Mounts->setCell(0, 1, PodTexts::HeaderTrackName);
    Mounts->setCell(0, 2, PodTexts::HeaderPodName);
    Image2->show();
    if (Loaded == 1)
        return;
    if (!mountlist::podListExists(m_fileSystem)) {
        missingFileStop();
        return;
    }
    // A load stopped in the probe pass still shows the list the merge built,
    // which a save may write; the flag stays 0, and the load that runs at a
    // later activation replaces that list whole.
    try {
        mountlist::loadMountList(m_fileSystem, m_loaded);
    } catch (...) {
        if (m_loaded.PodListRead)
            showMountList();
        throw;
    }
    Loaded = 1;
    showMountList();
}

void TForm1::missingFileStop()
{
    ui::MessageDialog::showModal(ui::MessageDialog::Kind::Information, PodTexts::MissingCaption,
                                 PodTexts::MissingText);
    application().terminate();
}

void TForm1::showMountList()
{
    Mounts->setRowCount(static_cast<int>(m_loaded.List.Entries.size()) + 1);
    Mounts->setCurrentRow(1);
    Mounts->refresh();
    writeCounters();
    Mounts->setFocus();
}

void TForm1::writeCounters()
{
    Label2->setText(std::to_string(m_loaded.List.MountedCount));
    Label6->setText(std::to_string(m_loaded.List.AvailableCount));
}

std::string TForm1::cellText(int row, int column) const
{
    const auto index = static_cast<std::size_t>(row - 1);
    if (row < 1 || index >= m_loaded.List.Entries.size())
        return {};
    const mountlist::PodEntry& entry = m_loaded.List.Entries[index];
    switch (column) {
    case 0: return std::string(mountlist::mountedMark(entry.Mounted));
    case 1: return entry.TrackName;
    case 2: return entry.PodName();
    default: return {};
    }
}

void TForm1::MountsDblClick(ui::StringGrid*)
{
    mountlist::ToggleMounted(m_loaded.List, Mounts->currentRow() - 1);
    Mounts->refreshRow(Mounts->currentRow());
    writeCounters();
}

void TForm1::Image2Click(ui::Picture*)
{
    if (Image2->isHidden())
        return;
    // A list that no load could read from pod.ini is not written (the save
    // refuses it); the program ends as after a save, and pod.ini stays as
    // it was.
    mountlist::saveMountList(m_loaded, m_fileSystem);
    close();
}

void TForm1::Image3Click(ui::Picture*)
{
    hide();
    Form2->showModal();
}
