#pragma once
// A titled group of radio buttons with one item index (-1: none chosen).
#include <QGroupBox>
#include <QStringList>
#include <vector>

class QRadioButton;
class QWidget;

class RadioGroup : public QGroupBox {
    Q_OBJECT
  public:
    explicit RadioGroup(QWidget *parent = nullptr);
    // Replaces the items; no item is chosen afterwards.
    void setItems(const QStringList &items);
    QStringList items() const;
    int itemIndex() const { return index_; }
    // Choosing another item emits clicked(), as a user's choice would (unless notify is false).
    void setItemIndex(int index, bool notify = true);

  signals:
    void clicked();

  private:
    void layoutButtons();
    std::vector<QRadioButton *> buttons_;
    int index_ = -1;
};
