#pragma once
// Message boxes and file dialogs go through this interface so that tests can answer them.
#include <QString>
#include <QStringList>
#include <deque>

class QFileDialog;
class QWidget;

namespace kv {

// What an open dialog takes: only a file that exists, or any name typed (the caller then decides what the
// name means, e.g. by completing its extension).
enum class OpenName { Existing, Any };

// Sets up a real dialog for opening under those rules.
void setUpOpenDialog(QFileDialog &dialog, OpenName names);

class Dialogs {
  public:
    enum Answer { Ok, Cancel, Yes, No };
    virtual ~Dialogs() = default;
    // Plain message with an OK button.
    virtual void showMessage(const QString &text) = 0;
    // Question with Yes and No (and Cancel when withCancel).
    virtual Answer ask(const QString &text, const QString &caption, bool withCancel) = 0;
    // Empty result = cancelled.
    virtual QString openFile(const QString &folder, const QString &filter, const QString &title = {},
                             OpenName names = OpenName::Existing) = 0;
    virtual QStringList openFiles(const QString &folder, const QString &filter,
                                  const QString &title = {}) = 0;
    virtual QString saveFile(const QString &folder, const QString &name, const QString &filter,
                             const QString &title = {}) = 0;
};

// The real dialogs, parented to a window.
class QtDialogs : public Dialogs {
  public:
    explicit QtDialogs(QWidget *parent = nullptr) : parent_(parent) {}
    void setParent(QWidget *parent) { parent_ = parent; }
    void showMessage(const QString &text) override;
    Answer ask(const QString &text, const QString &caption, bool withCancel) override;
    QString openFile(const QString &folder, const QString &filter, const QString &title,
                     OpenName names) override;
    QStringList openFiles(const QString &folder, const QString &filter, const QString &title) override;
    QString saveFile(const QString &folder, const QString &name, const QString &filter,
                     const QString &title) override;

  private:
    QWidget *parent_;
};

// For tests: records every message and answers from queues (Ok/Yes and empty paths when a queue is empty).
class ScriptedDialogs : public Dialogs {
  public:
    QStringList messages;
    QStringList questions;
    std::deque<Answer> answers;
    std::deque<QString> files;
    std::deque<QStringList> fileLists;
    QStringList folders;       // folder each file dialog was opened in
    QList<OpenName> openNames; // what each open dialog would take

    void showMessage(const QString &text) override { messages << text; }
    Answer ask(const QString &text, const QString &, bool) override {
        questions << text;
        if (answers.empty())
            return Yes;
        Answer a = answers.front();
        answers.pop_front();
        return a;
    }
    QString openFile(const QString &folder, const QString &, const QString &, OpenName names) override {
        openNames << names;
        return next(folder);
    }
    QStringList openFiles(const QString &folder, const QString &, const QString &) override {
        folders << folder;
        if (fileLists.empty())
            return {};
        QStringList l = fileLists.front();
        fileLists.pop_front();
        return l;
    }
    QString saveFile(const QString &folder, const QString &, const QString &, const QString &) override {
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
