# The pages of the user's guide (docs/guide/), for the copy beside the program,
# the installed guide and the Windows help file. A new page is added here.
set(BREVANT_GUIDE_PAGES
  about-window.html
  adding.html
  bookmarks.html
  command-line.html
  guide.css
  index.html
  keyboard.html
  launchbar.png
  launching.html
  list-file.html
  menu.html
  messages.html
  several-machines.html
  windows.html)
