#pragma once
// Message boxes and file dialogs go through this interface so that tests can answer them.
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <deque>

class QFileDialog;
class QWidget;

namespace kv {

// What an open dialog takes: only a file that exists, or any name typed (the caller then decides what the
// name means, e.g. by completing its extension).
enum class OpenName { Existing, Any };

// Sets up a real dialog for opening under those rules.
void setUpOpenDialog(QFileDialog &dialog, OpenName names);

// The title of a box standing over w: the program's title (setProgramTitle), else the title of w's window,
// or, before the program has a window (a failed start), the name the system knows it by.
QString messageTitle(const QWidget *w);

class Dialogs {
  public:
    enum Answer { Ok, Cancel, Yes, No };
    virtual ~Dialogs() = default;
    // The program's main window, which each program gives as it is made: boxes stand over it and bear the
    // program's title.
    void setParent(QWidget *parent) { parent_ = parent; }
    QWidget *parent() const { return parent_; }
    // The title of every message box and question: messageTitle of the main window.
    QString title() const;
    // Plain message with an OK button.
    virtual void showMessage(const QString &text) = 0;
    // Question with Yes and No (and Cancel when withCancel).
    virtual Answer ask(const QString &text, bool withCancel) = 0;
    // Empty result = cancelled.
    virtual QString openFile(const QString &folder, const QString &filter,
                             OpenName names = OpenName::Existing) = 0;
    virtual QStringList openFiles(const QString &folder, const QString &filter) = 0;
    virtual QString saveFile(const QString &folder, const QString &name, const QString &filter) = 0;

  private:
    QPointer<QWidget> parent_;
};

// The real dialogs.
class QtDialogs : public Dialogs {
  public:
    explicit QtDialogs(QWidget *parent = nullptr) { setParent(parent); }
    void showMessage(const QString &text) override;
    Answer ask(const QString &text, bool withCancel) override;
    QString openFile(const QString &folder, const QString &filter, OpenName names) override;
    QStringList openFiles(const QString &folder, const QString &filter) override;
    QString saveFile(const QString &folder, const QString &name, const QString &filter) override;
};

// For tests: records every message and answers from queues (Ok/Yes and empty paths when a queue is empty).
class ScriptedDialogs : public Dialogs {
  public:
    QStringList messages;
    QStringList questions;
    QStringList titles; // of every message and question, in order
    std::deque<Answer> answers;
    std::deque<QString> files;
    std::deque<QStringList> fileLists;
    QStringList folders;       // folder each file dialog was opened in
    QList<OpenName> openNames; // what each open dialog would take

    void showMessage(const QString &text) override {
        messages << text;
        titles << title();
    }
    Answer ask(const QString &text, bool) override {
        questions << text;
        titles << title();
        if (answers.empty())
            return Yes;
        Answer a = answers.front();
        answers.pop_front();
        return a;
    }
    QString openFile(const QString &folder, const QString &, OpenName names) override {
        openNames << names;
        return next(folder);
    }
    QStringList openFiles(const QString &folder, const QString &) override {
        folders << folder;
        if (fileLists.empty())
            return {};
        QStringList l = fileLists.front();
        fileLists.pop_front();
        return l;
    }
    QString saveFile(const QString &folder, const QString &, const QString &) override {
        return next(folder);
    }

  private:
    QString next(const QString &folder) {
        folders << folder;
        if (files.empty())
            return {};
        QString f = files.front();
        files.pop_front();
        return f;
    }
};

} // namespace kv
