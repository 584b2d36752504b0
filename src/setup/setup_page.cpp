/*
 * Drives a page's hooks from two flags: its first show runs OnInitDialog once, Exchange acts only
 * when opened, and Close runs OnDestroy once after that.
 */
#include "setup/setup_page.h"

SetupPage::SetupPage(QWidget* parent) : QWidget(parent) {}

void SetupPage::Open()
{
    if (opened_)
        return;
    opened_ = true;
    OnInitDialog();
}

void SetupPage::Exchange()
{
    if (opened_)
        DoDataExchange();
}

void SetupPage::Close()
{
    if (!opened_ || closed_)
        return;
    closed_ = true;
    OnDestroy();
}

void SetupPage::showEvent(QShowEvent* event)
{
    Open();
    QWidget::showEvent(event);
}
