// Zorkan: a calculator of Qi Men Dun Jia charts.
#include <QApplication>

#include "Startup.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    return runZorkan(app);
}
