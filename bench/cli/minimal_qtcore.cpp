// The floor for a command that draws nothing: a QCoreApplication that is made and returns at once.
#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    return 0;
}
