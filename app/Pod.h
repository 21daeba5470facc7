#pragma once

// The main window: the table of pod archives, the two counters, the
// save button and the information button, over one background picture. Its
// activation handler runs the load once.
//
// The names of the classes, elements and handlers (TForm1, Form1, Image1 to
// Image3, Label1 to Label7, Mounts, FormActivate, MountsDblClick, Image2Click,
// Image3Click) are the original form's, kept on purpose: whoever compares the
// program with the original design finds each piece under its own name. They
// are numbered per window, so the same name plays another role in the
// information window (pod2.h). Here:
//   Image1 the background picture      Label1 "POD Files Mounted..."
//   Image2 the save button (OK)        Label2 the mounted count
//   Image3 the information button      Label6 the available count
//   Mounts the table                   Label7 "Total Pods Available..."
//                                      Label3 the credit line

#include "mountlist/FileSystem.h"
#include "mountlist/Load.h"
#include "ui/Form.h"

#include <string>

namespace ui {
class Label;
class Picture;
class StringGrid;
} // namespace ui

// The loaded flag: 0 at start, set to 1 when a load completes and
// never set back. The missing-file stop and a load stopped by an error leave it 0.
extern int Loaded;

class TForm1 : public ui::Form {
public:
    static constexpr int ClientWidth = 394;
    static constexpr int ClientHeight = 318;

    // Builds the window of the application with its elements in their fixed
    // places; it is marked shown, so Application::createForm() shows and
    // activates it at the end of its creation. Sets Form1. The game folder is the
    // current folder of the file system, which must outlive the window.
    TForm1(ui::Application& application, mountlist::FileSystem& fileSystem);
    ~TForm1() override;

    // Handlers, each named after its element and event.
    void FormActivate(ui::Form* Sender);
    void MountsDblClick(ui::StringGrid* Sender);
    void Image2Click(ui::Picture* Sender);
    void Image3Click(ui::Picture* Sender);

    // Elements, from the bottom of the stacking order to the top.
    ui::Picture* Image1 = nullptr; // background, stretched
    ui::Label* Label1 = nullptr;   // "POD Files Mounted..."
    ui::Label* Label2 = nullptr;   // the mounted count, right-aligned
    ui::Picture* Image3 = nullptr; // the information button
    ui::Picture* Image2 = nullptr; // the save button, hidden until activation
    ui::Label* Label6 = nullptr;   // the available count, right-aligned
    ui::Label* Label7 = nullptr;   // "Total Pods Available..."
    ui::Label* Label3 = nullptr;   // the credit line, bold
    ui::StringGrid* Mounts = nullptr;

private:
    void missingFileStop();
    void showMountList();
    void writeCounters();
    std::string cellText(int row, int column) const;

    mountlist::FileSystem& m_fileSystem;
    mountlist::LoadedMountList m_loaded;
};

extern TForm1* Form1;

// The program's own texts, used exactly as they stand; tests compare against them.
namespace PodTexts {
inline constexpr const char* Caption = "Zarn Pod Manager";
inline constexpr const char* MountedLabel = "POD Files Mounted...";
inline constexpr const char* AvailableLabel = "Total Pods Available...";
inline constexpr const char* Credit = "by Orin Vasko";
inline constexpr const char* HeaderMounted = "   Mounted";
inline constexpr const char* HeaderTrackName = "  Track Name";
inline constexpr const char* HeaderPodName = "  Pod Name";
inline constexpr const char* MissingCaption = "Information";
inline constexpr const char* MissingText = "Pod.ini not found, Put Tamsel2.exe in your Zarn Folder.";
// What a screen reader calls the picture buttons.
inline constexpr const char* OkButton = "OK";
inline constexpr const char* InformationButton = "Information";
inline constexpr const char* ReturnButton = "Return";
} // namespace PodTexts
