#pragma once

#include <QIcon>

namespace ruvo {

// The program's icon: four blue-framed square panes, 2 × 2, transparent inside and around.
QIcon ruvoIcon();

} // namespace ruvo
