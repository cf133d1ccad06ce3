#pragma once
// The header dialog (action name, file name, platform, feature boxes, author, contact, description)
// and the file commands New, Open, Save, Save as and Config.
#include <QDialog>

class VelmoraWindow;

class TForm2 : public QDialog {
    Q_OBJECT
  public:
    explicit TForm2(VelmoraWindow &w);

  private:
    VelmoraWindow &w_;
};

class FileCommands : public QObject {
    Q_OBJECT
  public:
    FileCommands(VelmoraWindow &w, TForm2 &Form2);

    void NewSbtnClick();
    void OpenSbtnClick();
    void SaveSbtnClick();
    void SaveasSbtnClick();
    void ConfigSbtnClick();

  private:
    VelmoraWindow &w_;
    TForm2 &form2_;
};
