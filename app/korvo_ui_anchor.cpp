// Keeps korvo_ui a valid library while it has no sources of its own yet.
namespace korvo::ui_anchor {
int linked()
{
    return 1;
}
} // namespace korvo::ui_anchor
