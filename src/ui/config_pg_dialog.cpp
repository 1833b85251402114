/*
 * Builds the pulse generator configuration dialog from its form's table as designed, binds it,
 * closes it as accepted when the form asks, and fixes its size from the designed twips.
 */
#include "ui/config_pg_dialog.h"

#include <QCheckBox>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include "ui/numeric_entry.h"

namespace zp::ui {

ConfigPGDialog::ConfigPGDialog(ConfigPGForm& form, Interaction& ui, QWidget* parent)
    : QDialog(parent), form_(form), binder_(form, this, ui) {
    setObjectName(QString::fromStdString(form.f_ConfigPG.name));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    binder_.buildDialog();
    form.onCloseRequest([self = QPointer<ConfigPGDialog>(this)] {
        if (self) self->done(QDialog::Accepted);
    });
    // Must follow buildDialog(), because bind() throws for any control still without a widget.
    binder_.bind();
    // Enter belongs to the entry fields, not to a button.
    for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);
    const Geometry& g = form.f_ConfigPG.geometry;
    // E.g. 6000 by 3000 twips gives a 400 by 200 pixel dialog.
    setFixedSize(g.width / 15, g.height / 15);
}

ConfigPGDialog::~ConfigPGDialog() = default;

}  // namespace zp::ui
