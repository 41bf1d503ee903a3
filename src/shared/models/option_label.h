// The display label made from an id that no table row knows: pieces split
// at "_", "-" and white space, each with its first character upper-cased,
// joined by single spaces ("paper_bag" -> "Paper Bag").
#pragma once

#include <QString>

namespace zk {

QString labelFromUnknownId(const QString& id);

}  // namespace zk
