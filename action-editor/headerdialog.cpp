#include "headerdialog.h"

#include "velmorawindow.h"

TForm2::TForm2(VelmoraWindow &w) : QDialog(&w), w_(w) {}

FileCommands::FileCommands(VelmoraWindow &w, TForm2 &Form2) : QObject(&w), w_(w), form2_(Form2) {}

void FileCommands::NewSbtnClick() {}
void FileCommands::OpenSbtnClick() {}
void FileCommands::SaveSbtnClick() {}
void FileCommands::SaveasSbtnClick() {}
void FileCommands::ConfigSbtnClick() {}
