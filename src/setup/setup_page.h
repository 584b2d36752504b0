#pragma once

#include <QWidget>

// One page of the setup sheet. Qt builds every tab at once, but a page only
// counts as opened once its tab has been shown: only an opened page fills its
// controls, reads them back and does its closing work, so a page the user
// never looked at changes nothing.
class SetupPage : public QWidget {
    Q_OBJECT
public:
    explicit SetupPage(QWidget* parent = nullptr);

    bool opened() const { return opened_; }
    // Fills the controls from the members the first time; later calls do nothing.
    void Open();
    // Reads the controls back into the members (after OK), when opened.
    void Exchange();
    // The work of the page's closing, when opened; runs once.
    void Close();

protected:
    // Fills the controls from the members.
    virtual void OnInitDialog() = 0;
    // Copies the controls that are exchanged into the members.
    virtual void DoDataExchange() {}
    // What the page does when the sheet closes, on OK and Cancel alike.
    virtual void OnDestroy() {}

    void showEvent(QShowEvent* event) override;

private:
    bool opened_ = false;
    bool closed_ = false;
};
