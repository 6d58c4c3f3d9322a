// Gives every library target a source, so a folder without sources yet still makes one.
