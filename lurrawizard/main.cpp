#include "lurrawizard/wizard.h"
#include "platform/forms/application.h"

int main(int argc, char** argv) {
    forms::Application app(argc, argv, QStringLiteral("LurraWizard"));
    lurra::Wizard wizard;
    wizard.showAtStart();
    return app.exec();
}
