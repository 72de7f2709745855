#include "app/Glavnoe_okno.h"
#include "model/random_source.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    Glavnoe_okno window;
    window.show();
    random_source::seed_from_clock();
    return app.exec();
}
