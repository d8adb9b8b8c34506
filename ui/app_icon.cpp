#include "app_icon.h"

#include <QPainter>
#include <QPixmap>

namespace ruvo {

QIcon ruvoIcon() {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QPen(QColor(0, 0, 255), 2));
    p.setBrush(Qt::NoBrush);
    for (int row = 0; row < 2; ++row) {
        for (int col = 0; col < 2; ++col)
            p.drawRect(3 + col * 14, 3 + row * 14, 11, 11);
    }
    p.end();
    return QIcon(pm);
}

} // namespace ruvo
