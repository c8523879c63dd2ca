#include "app/shell/ProgramIcon.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace tavo::app {

QIcon ProgramIcon() {
    // Drawn at each size from the one drawing, so that no size is a blurred
    // copy of another (and no image plugin is needed).
    QIcon icon;
    QSvgRenderer svg{QString(kProgramIconResource)};
    if (!svg.isValid()) return icon;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        svg.render(&p);
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

} // namespace tavo::app
