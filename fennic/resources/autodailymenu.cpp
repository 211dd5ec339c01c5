#include "fennic/resources/autodailymenu.h"

#include "fennic/frame/clswindow.h"
#include "fennic/frame/mainwindow.h"
#include "fennic/resources/clsresource.h"

#include <QProgressBar>
#include <QWidget>

#include <cmath>

namespace fennic {

AutoDailyFeedback ResourceWindowFeedback() {
    AutoDailyFeedback feedback;
    feedback.progress = [](float percent) {
        clsWindow& windows = clsWindow::instance();
        QWidget* window = windows.OpenWindow(QStringLiteral("Resource"));
        if (!window) window = windows.ShowTag(QStringLiteral("Resource"));
        if (!window) return;
        if (auto* bar = window->findChild<QProgressBar*>(QStringLiteral("pbStatus")))
            bar->setValue(static_cast<int>(std::lround(percent)));
    };
    return feedback;
}

void RegisterAutoDaily() {
    frmMDIFennic::SetAutoDaily([](qint32 incidentId) {
        clsResource resource;
        resource.SetFeedback(ResourceWindowFeedback());
        resource.AutoDaily(incidentId);
    });
}

} // namespace fennic
