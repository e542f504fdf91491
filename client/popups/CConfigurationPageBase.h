#pragma once
// One page of the options dialog: a child form placed by the dialog in its
// page area, shown while its row of the page list is selected. A page loads
// its values when the dialog initialises it, tells the dialog whenever one
// of its controls changes, says whether its controls differ from the
// settings file, and saves itself on Apply.
//
// User-interface thread only.

#include <functional>
#include <memory>

#include <QString>
#include <QWidget>

class CResizeLayout;
class DialogUnits;

class CConfigurationPageBase : public QWidget {
public:
    // templateId: the page's form number, also its object name.
    CConfigurationPageBase(int templateId, QWidget* parent);
    ~CConfigurationPageBase() override;

    int GetTemplateId() const { return m_templateId; }
    QString GetPageTitle() const { return m_strPageTitle; }
    void SetPageTitle(const QString& title) { m_strPageTitle = title; }

    // Called by the dialog each time a control of the page changed.
    void SetModifiedHandler(std::function<void()> handler) { m_onModified = std::move(handler); }

    // Loads the page's values; ends with AdjustLayout.
    virtual void OnInitialUpdate();
    // True when a control shows a value other than the stored one.
    virtual bool IsModified() const = 0;
    // Validates and writes the page's values; false stops the dialog's Apply.
    virtual bool Save() = 0;

protected:
    // Moves or creates controls once, at the end of OnInitialUpdate.
    virtual void AdjustLayout() = 0;
    // Copies the controls' values into the page's members.
    virtual void PullControls() = 0;
    // Shows the members' values in the controls.
    virtual void PushControls() = 0;

    // Bound to every value control: takes the values and tells the dialog.
    void NotifyModified();
    // A section's title at the page's left edge, an etched line after it to
    // the right edge (dialog units).
    void AddSectionHeader(const DialogUnits& units, int id, const QString& text, int top,
                          int textWidth, int lineId = 0);

    void resizeEvent(QResizeEvent* event) override;

private:
    int m_templateId;
    std::unique_ptr<CResizeLayout> m_layout;
    QString m_strPageTitle;
    std::function<void()> m_onModified;
};
